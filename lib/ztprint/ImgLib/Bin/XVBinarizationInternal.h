// The halftoning handle, shared by the dispatch and its tests.
#ifndef XV_BINARIZATION_INTERNAL_H
#define XV_BINARIZATION_INTERNAL_H

#include <cstdint>

#include "XVBinarization.h"

// Plane groups of the parallel entries. Each keeps its own "restarted" flag
// and restarts only its own part of the method, so a group that meets a
// blank line never disturbs a line another group is still halftoning.
namespace xvbin {
enum Group { kKY = 0, kCM = 1, kW = 2, kGroups = 3 };
}

struct _BINARIZATION_PARAM {
    int32_t type;
    void *method; // for the direct quantiser its high-resolution flag
    uint8_t resetDone[xvbin::kGroups];
    uint8_t planeResetDone[5]; // of the plane entries, one flag a plane
    uint8_t colourPresent;
    uint8_t whitePresent;
    _LINE_ORDERING_DATA *in; // line of the all-planes entry
    _LINE_ORDERING_DATA *out;
    int32_t inSize, outSize;
    int32_t width; // input samples per line the method was opened for
    int32_t planes;
    uint8_t hr;
    uint8_t twoBitDither;
};

#endif

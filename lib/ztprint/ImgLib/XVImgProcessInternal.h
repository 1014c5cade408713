/* The page handle, shared by the page driver's open, band and end files. */
#ifndef XV_IMG_PROCESS_INTERNAL_H
#define XV_IMG_PROCESS_INTERNAL_H

#include "XVImgProcess.h"
#include "XVMakeNLine.h"
#include "XVMakePreview.h"
#include "XVSendCmd.h"
#include "XVSetNLine.h"
#include "XVTransFile.h"

struct _IMG_PROCESS_PARAM {
    _MAKE_NLINE_PARAM *maker;
    _MAKE_PREVIEW_PARAM *preview;
    int32_t layerCount;
    int32_t repeat[4];
    int32_t step[4];
    LAYER_INFO layers[4];
    int32_t repeatTotal;
    _SET_NLINE_PARAM *setters[4];
    _SENDCMD_PARAM *writers[4];
    int32_t writerCount;
    int32_t layerWriter[4]; /* writer index of each layer */
    _APPLY_TRANS_FILE_PARAM *trans;
    OUTPUT_INFO oi; /* as the stages received it */
    PRINT_INFO pi;
    uint32_t previewSize;
    uint8_t failed;
    uint8_t ended;    /* the end of the page was written */
    int32_t capacity; /* lines of the line maker's ring (colour, choked) */
    int32_t width, width2;
    int32_t bytesPerLine;
    int32_t planes;
    uint8_t *rgb; /* RGBA bands split */
    int32_t rgbLines;
    uint8_t *mask; /* alpha or trans-file mask */
    int32_t maskLines;
    _LINE_ORDERING_DATA *colour;
    _LINE_ORDERING_DATA *choked;
    _LINE_ORDERING_DATA *halftoned;
    int32_t halftonedCount;
    int32_t dots[24];
    float estimates[8];
};

namespace xvpage {

inline bool IsNone(const void *h)
{
    return h == nullptr || h == reinterpret_cast<const void *>(intptr_t(-1));
}

/* Both the RGB and the RGBA band: checks, buffers, the stages, the lines. */
int32_t ProcessBand(_IMG_PROCESS_PARAM *h, uint8_t *rgb, const uint8_t *mask, int32_t lines, int32_t firstLine,
                    int8_t whiteChannels, int8_t cmykFlag);
/* Grows the line maker's ring for bands of n lines; rgba also the RGB and
 * mask buffers, to n lines. */
int32_t Reserve(_IMG_PROCESS_PARAM *h, int32_t n, bool rgba);
/* Closes every stage and frees the handle; the first close failure, later stages winning. */
int32_t Release(_IMG_PROCESS_PARAM *h);

} // namespace xvpage

#endif

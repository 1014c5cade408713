/* Halftoning of a page: one handle that opens the page's method, remembers
 * whether the page has colour and white planes, restarts the method after
 * blank lines, and halftones a line either whole (XVBinarization) or by
 * plane group (the KY, CM and W entries, which may run at the same time on
 * one handle, on disjoint planes; never together with XVBinarization). */
#ifndef XV_BINARIZATION_H
#define XV_BINARIZATION_H

#include <stdint.h>

#include "XVRecords.h"
#include "XVResolution.h"
#include "zt_export.h"

enum {
    XV_ERR_BIN_OPEN = -141,       /* the method could not be opened */
    XV_ERR_BIN_NO_16BIT = -142,   /* the input line has no 16-bit planes */
    XV_ERR_BIN_TYPE = -143,       /* no such halftoning method */
    XV_ERR_BIN_RESET = -144,      /* null or -1 handle */
    XV_ERR_BIN_RESET_NULL = -145, /* null record */
    XV_ERR_BIN_SHAPE = -146,      /* output line too small, too few planes, or input wider than the page */
    XV_ERR_BIN_CLOSE = -149,      /* null or -1 handle */
};

typedef struct _BINARIZATION_PARAM _BINARIZATION_PARAM;

ZT_BEGIN_C

/* The handle, or the all-ones pointer (-1) with *rc set to the code. width
 * is the number of input samples per line; white gives the line 5 planes
 * instead of 4. multiWhite is not used. */
ZT_EXPORT _BINARIZATION_PARAM *OpenXVBinarizationParam(BINARIZATION_TYPE type, RESOLUTION res, int8_t cmykInput,
                                                       int32_t width, int8_t white, int8_t multiWhite,
                                                       int8_t useTableFile, char *tablePath, int32_t layerCount,
                                                       LAYER_INFO *layers, int32_t *rc);
ZT_EXPORT int32_t CloseXVBinarizationParam(_BINARIZATION_PARAM *handle);

/* One line: a blank input marks the output blank (and restarts the method
 * once after printed lines), else the line is halftoned. 0 or a negative
 * code; a null or -1 handle does nothing and gives 0. */
ZT_EXPORT int32_t XVBinarization(_BINARIZATION_PARAM *handle, _LINE_ORDERING_DATA *in, _LINE_ORDERING_DATA *out,
                                 int32_t lineNo);
ZT_EXPORT int32_t XVBinarization_KY(_BINARIZATION_PARAM *handle, _LINE_ORDERING_DATA *in, _LINE_ORDERING_DATA *out,
                                    int32_t lineNo);
ZT_EXPORT int32_t XVBinarization_CM(_BINARIZATION_PARAM *handle, _LINE_ORDERING_DATA *in, _LINE_ORDERING_DATA *out,
                                    int32_t lineNo);
ZT_EXPORT int32_t XVBinarization_W(_BINARIZATION_PARAM *handle, _LINE_ORDERING_DATA *in, _LINE_ORDERING_DATA *out,
                                   int32_t lineNo);

/* The first code below 0 of a set of results (the plane groups of one line
 * run on different threads), else 0. */
ZT_EXPORT int32_t XVFirstFailure(const int32_t *results, int32_t count);

ZT_END_C

#ifdef __cplusplus
/* Restarts the method unless nothing was halftoned since the last restart;
 * -144 for a null or -1 handle. */
ZT_EXPORT int32_t XVResetBinarizationParam(void *handle);
/* Restarts the method; -145 for null. */
ZT_EXPORT int32_t XVResetBinarizationParam(_BINARIZATION_PARAM *param);

/* A plane group (0 KY, 1 CM, 2 W) halftoned a plane a thread: the number of
 * planes the method splits the group into, 0 when it halftones the group
 * as a whole (use XVBinarization_KY, _CM, _W). Per line, in line order,
 * XVBinarization_Starts checks the line, sets its blank flag and draws the
 * planes' start indices (starts holds 2); then XVBinarization_Plane does
 * plane `index` of the group with its start, each plane in line order and
 * on any thread. The dots are those of the group entry. */
int32_t XVBinarizationGroupPlanes(const _BINARIZATION_PARAM *b, int32_t group);
int32_t XVBinarization_Starts(_BINARIZATION_PARAM *b, _LINE_ORDERING_DATA *in, _LINE_ORDERING_DATA *out, int32_t group,
                              int32_t *starts);
int32_t XVBinarization_Plane(_BINARIZATION_PARAM *b, _LINE_ORDERING_DATA *in, _LINE_ORDERING_DATA *out, int32_t group,
                             int32_t index, const int32_t *starts);
#endif

#endif

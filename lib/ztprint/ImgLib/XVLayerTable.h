/* The layer table: how many print layers a page has and which white planes
 * each layer prints, chosen by ink set, resolution, divide, pause, white
 * layer mode and whiteness. */
#ifndef XV_LAYER_TABLE_H
#define XV_LAYER_TABLE_H

#include <stdint.h>

#include "XVRecords.h"

enum {
    XV_LAYER_COLUMNS = 19,
    XV_LAYER_ROWS = 124,
    XV_MAX_LAYERS = 4,
};

/* 124 rows and a terminator row whose first word is -1. Columns: white key,
 * resolution key, key bytes (divide | pause << 8), capacity, mode, total white
 * passes, layer count, then three layers of (white plane 1, white plane 2,
 * repeat, step). */
extern const int32_t LayerTbl[XV_LAYER_ROWS + 1][XV_LAYER_COLUMNS];

/* Minimum white by iMinWhite, garment row first, film row second. */
extern const int32_t MinWhiteTbl[2][8];

struct XVLayerKeys {
    int32_t white;
    int32_t resolution;
    int32_t divide;
    int32_t pause;
    int32_t mode;
};

/* The first row, in stored order, whose keys match and whose capacity is at
 * least `whiteness`; null when none does. */
const int32_t *XVFindLayerRow(const XVLayerKeys &keys, int32_t whiteness);

/* The LAYER_INFO of one layer of a row (0..2). */
LAYER_INFO XVLayerOfRow(const int32_t *row, int index);

/* The highest white plane index a row names, -1 when it names none. */
int32_t XVHighestWhitePlane(const int32_t *row);

#endif

/* Print resolution pair of a page, as the halftoning receives it. */
#ifndef XV_RESOLUTION_H
#define XV_RESOLUTION_H

#include <stdint.h>

/* RESOLUTION values: 3 is 1200 dpi, anything else 600 dpi. */
typedef struct RESOLUTION {
    int32_t iResolutionH; /* across the head travel */
    int32_t iResolutionV; /* along the feed */
} RESOLUTION;

#endif

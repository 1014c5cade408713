// A picture of what the printer would put down: the raster of every layer of
// a print stream, decoded and drawn as ink coverage on a garment.
#ifndef ZT_DEMO_DOTS_H
#define ZT_DEMO_DOTS_H

#include <cstdint>
#include <string>

#include "ZtStream.h"

struct DotsGeometry {
    int width = 0, height = 0;     /* the printed picture, in pixels */
    int32_t bytesPerLine = 0;      /* of one halftoned plane */
    int binarizationType = 0;
    int linesPerPixel = 1;         /* 2 at 1200 dpi along the feed */
    bool white = false;            /* white ink: drawn on a dark garment */
};

/* Writes the rendering, at most `maxWidth` pixels wide, as a PNG file. */
bool WriteDotsPicture(const ztstream::Stream &s, const DotsGeometry &g, int maxWidth, const std::string &path,
                      std::string *error);

#endif

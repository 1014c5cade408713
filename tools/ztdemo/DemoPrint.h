// The demo's page: a picture printed through the exported pipeline into a
// print-stream file, with the preview the stream carries written beside it.
#ifndef ZT_DEMO_PRINT_H
#define ZT_DEMO_PRINT_H

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ZTQ510Option.h"

struct DemoPicture {
    std::string source;         /* file name, or "sample" */
    int width = 0, height = 0, channels = 3;
    std::vector<uint8_t> pixels;
};

/* Prints `pic` with the checked options into `streamPath`, the preview the
 * stream carries into `previewPath` and a rendering of its printed dots into
 * `dotsPath`; the summary (or the error) goes into `out`. 0, or the
 * pipeline's negative code, or 1 for a file that cannot be written. */
int PrintPicture(const _ZTQ510_OPTION &opt, const DemoPicture &pic, const std::string &streamPath,
                 const std::string &previewPath, const std::string &dotsPath, nlohmann::ordered_json *out);

#endif

// The CUPS raster of an ordinary job. Its first page is read and checked
// before the job starts, so that a page the printer cannot take is refused
// with nothing written; the page is then fitted onto the platen and fed to
// the job in bands.
#ifndef ZT_FILTER_RASTER_H
#define ZT_FILTER_RASTER_H

#include <cups/raster.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "ZTPrint.h"

namespace ztfilter {

// What the printer cannot take of a raster page on a platen `platenWidth`
// pixels wide, in words, into `why`; false when it takes the page: at least
// 1 x 1 and at most twice the platen's width, 8-bit RGB (sRGB and Adobe RGB
// too) of 24 bits a pixel, chunked, 3 bytes a pixel, 600 x 600 dpi.
bool RasterPageProblem(const cups_page_header2_t &page, uint32_t platenWidth, char *why, size_t size);

// The job's platen in pixels, from the checked option record, as the job
// that opens with it gets it (PRINTJOB_PARAM's iWidth and iHeight).
struct Platen {
    uint32_t width;
    uint32_t height;
};
Platen PlatenOf(const _ZTQ510_OPTION &opt);

class RasterInput {
public:
    RasterInput() = default;
    ~RasterInput();
    RasterInput(const RasterInput &) = delete;
    RasterInput &operator=(const RasterInput &) = delete;

    // Opens the raster (the seventh argument, or standard input) and reads
    // its first page header: 0 with a page to feed; 1 with none (the file
    // cannot be opened, which CUPS is told, is no raster or holds no page);
    // -1603 for a page the printer cannot take on the job's platen, which
    // CUPS is told.
    int Open(int argc, char **argv, const Platen &platen);

    // The page in bands of 600 lines, fitted onto the job's platen: a
    // narrower page centred between white margins (the odd pixel on the
    // right), a wider one keeping its middle, a taller one cut at the page
    // height. Below the platen's page at most the platen's height of lines
    // is read past, to find the pages that follow. The last band's result,
    // 0 when the raster ends early, 1 without a page, or a band's code
    // (which CUPS is told).
    int Feed(PRINTJOB_PARAM *job);

private:
    bool ReadLine(uint8_t *line);

    int fd_ = -1; // 0: standard input
    cups_raster_t *raster_ = nullptr;
    cups_page_header2_t page_ = {};
    bool hasPage_ = false;
    std::unique_ptr<uint8_t[]> line_; // one raster line, of the raster's width (at most twice the platen's)
};

} // namespace ztfilter

#endif

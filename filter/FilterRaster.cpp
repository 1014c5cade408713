#include "FilterRaster.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "FilterCancel.h"
#include "FilterMessages.h"
#include "PrintJob.h"
#include "ZTQ510PrintInfo.h"

namespace ztfilter {

namespace {

constexpr uint32_t kBandLines = 600;
constexpr unsigned kDpi = 600;
constexpr uint8_t kWhite = 0xFF;
// The widest page taken, in platen widths. CUPS's own filters give a page
// within a few pixels of the platen's width, or a picture's own width when
// that is smaller, so no page of an ordinary job comes near this; a wider
// page would lose more than half of itself off the platen's sides. Without
// a bound a few bytes of compressed raster (one line record stands for 256
// lines, "clear to end of line" for a whole line) could claim lines of
// gigabytes, each one read, cleared and copied at the header's width.
constexpr uint64_t kWidestInPlatens = 2;

// The raster's reads: a read blocked on a pipe that gets no more data ends
// at a cancel (whichever thread the signal reached), as the bands do.
ssize_t ReadRaster(void *ctx, unsigned char *buffer, size_t length)
{
    const int fd = *static_cast<const int *>(ctx);
    for (;;) {
        StopIfCancelled();
        pollfd p = {fd, POLLIN, 0};
        const int ready = poll(&p, 1, 200);
        if (ready == 0 || (ready < 0 && errno == EINTR))
            continue;
        const ssize_t got = read(fd, buffer, length);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        return got;
    }
}

struct Name {
    unsigned value;
    const char *text;
};

const Name kColourSpaces[] = {
    {CUPS_CSPACE_W, "grey (W)"},     {CUPS_CSPACE_SW, "grey (sW)"}, {CUPS_CSPACE_K, "black (K)"},
    {CUPS_CSPACE_RGBA, "RGBA"},      {CUPS_CSPACE_RGBW, "RGBW"},    {CUPS_CSPACE_CMY, "CMY"},
    {CUPS_CSPACE_CMYK, "CMYK"},      {CUPS_CSPACE_KCMY, "KCMY"},    {CUPS_CSPACE_CIELab, "CIE Lab"},
    {CUPS_CSPACE_CIEXYZ, "CIE XYZ"},
};

const Name kColourOrders[] = {{CUPS_ORDER_BANDED, "banded"}, {CUPS_ORDER_PLANAR, "planar"}};

template <size_t N> const char *NameOf(const Name (&names)[N], unsigned value, char *other, size_t size)
{
    for (const Name &n : names)
        if (n.value == value)
            return n.text;
    std::snprintf(other, size, "number %u", value);
    return other;
}

bool IsRgb(unsigned space)
{
    return space == CUPS_CSPACE_RGB || space == CUPS_CSPACE_SRGB || space == CUPS_CSPACE_ADOBERGB;
}

// Never throws: a buffer the memory cannot hold is the caller's refusal.
std::unique_ptr<uint8_t[]> Allocate(size_t size)
{
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size]);
}

} // namespace

bool RasterPageProblem(const cups_page_header2_t &h, uint32_t platenWidth, char *why, size_t size)
{
    char name[32];
    const uint64_t widest = kWidestInPlatens * platenWidth;
    if (h.cupsWidth == 0 || h.cupsHeight == 0)
        std::snprintf(why, size, "it is %u x %u pixels, the printer takes at least 1 x 1", h.cupsWidth, h.cupsHeight);
    else if (h.cupsWidth > widest)
        std::snprintf(why, size, "it is %u pixels wide, the printer takes at most %llu on this platen", h.cupsWidth,
                      static_cast<unsigned long long>(widest));
    else if (!IsRgb(h.cupsColorSpace))
        std::snprintf(why, size, "its colour space is %s, the printer takes RGB",
                      NameOf(kColourSpaces, h.cupsColorSpace, name, sizeof name));
    else if (h.cupsBitsPerColor != 8)
        std::snprintf(why, size, "it has %u bits per colour, the printer takes 8", h.cupsBitsPerColor);
    else if (h.cupsColorOrder != CUPS_ORDER_CHUNKED)
        std::snprintf(why, size, "its colour order is %s, the printer takes chunked",
                      NameOf(kColourOrders, h.cupsColorOrder, name, sizeof name));
    else if (h.cupsBitsPerPixel != 24)
        std::snprintf(why, size, "it has %u bits per pixel, the printer takes 24", h.cupsBitsPerPixel);
    // In 64 bits: three times a width near 2^32 must not wrap onto the line.
    else if (uint64_t(h.cupsBytesPerLine) != uint64_t(h.cupsWidth) * 3)
        std::snprintf(why, size, "it has %u bytes per line for %u pixels, the printer takes %llu", h.cupsBytesPerLine,
                      h.cupsWidth, static_cast<unsigned long long>(h.cupsWidth) * 3);
    else if (h.HWResolution[0] != kDpi || h.HWResolution[1] != kDpi)
        std::snprintf(why, size, "it is %u x %u dpi, the printer takes %u x %u dpi", h.HWResolution[0],
                      h.HWResolution[1], kDpi, kDpi);
    else
        return false;
    return true;
}

Platen PlatenOf(const _ZTQ510_OPTION &opt)
{
    // The job's open adjusts the record first, which leaves the platen as
    // it is.
    PRINT_INFO pi;
    ZTQ510_OptionToPrintInfo(&pi, opt);
    return {uint32_t(std::max(pi.iPlatenWidth, 1)), uint32_t(std::max(pi.iPlatenHeight, 1))};
}

RasterInput::~RasterInput()
{
    if (raster_)
        cupsRasterClose(raster_);
    if (fd_ > 0)
        close(fd_);
}

int RasterInput::Open(int argc, char **argv, const Platen &platen)
{
    fd_ = 0;
    if (argc == 7) {
        fd_ = open(argv[6], O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) {
            std::perror("ERROR: Unable to open raster file - ");
            sleep(1);
            return 1;
        }
    }
    raster_ = cupsRasterOpenIO(ReadRaster, &fd_, CUPS_RASTER_READ);
    // Only the first page is printed.
    if (!raster_ || !cupsRasterReadHeader2(raster_, &page_))
        return 1;
    char why[160];
    if (RasterPageProblem(page_, platen.width, why, sizeof why)) {
        ReportRasterPage(why, ZT_ERR_BAND_SIZE);
        return ZT_ERR_BAND_SIZE;
    }
    line_ = Allocate(page_.cupsBytesPerLine);
    if (!line_) {
        std::snprintf(why, sizeof why, "its lines of %u bytes do not fit in memory", page_.cupsBytesPerLine);
        ReportRasterPage(why, ZT_ERR_BAND_SIZE);
        return ZT_ERR_BAND_SIZE;
    }
    hasPage_ = true;
    return 0;
}

bool RasterInput::ReadLine(uint8_t *line)
{
    return cupsRasterReadPixels(raster_, line, page_.cupsBytesPerLine) == page_.cupsBytesPerLine;
}

int RasterInput::Feed(PRINTJOB_PARAM *job)
{
    if (!hasPage_)
        return 1;
    const uint32_t width = page_.cupsWidth;
    const uint32_t platen = uint32_t(std::max(job->iWidth, 1));
    const uint32_t height = std::min(page_.cupsHeight, uint32_t(std::max(job->iHeight, 1)));
    // The part of each line that lands on the platen, where it comes from
    // and where it goes; the margins of a narrower page stay white.
    const size_t kept = size_t(std::min(width, platen)) * 3;
    const size_t from = size_t(width - std::min(width, platen)) / 2 * 3;
    const size_t to = size_t(platen - std::min(width, platen)) / 2 * 3;
    const size_t row = size_t(platen) * 3;
    // A page shorter than a band needs no more of it.
    const size_t bandBytes = row * std::max<uint32_t>(std::min(kBandLines, height), 1);
    const std::unique_ptr<uint8_t[]> band = Allocate(bandBytes);
    if (!band) {
        StopIfCancelled();
        char why[96];
        std::snprintf(why, sizeof why, "bands of %zu bytes do not fit in memory", bandBytes);
        ReportRasterPage(why, ZT_ERR_BAND_WRITE);
        return ZT_ERR_BAND_WRITE;
    }
    std::memset(band.get(), kWhite, bandBytes);

    int rc = 0;
    bool whole = true;
    for (uint32_t y = 0; whole && y < height; y += kBandLines) {
        StopIfCancelled();
        const uint32_t lines = std::min(kBandLines, height - y);
        for (uint32_t r = 0; whole && r < lines; ++r) {
            uint8_t *dst = band.get() + size_t(r) * row;
            // A page as wide as the platen is read straight into the band.
            whole = ReadLine(width == platen ? dst : line_.get());
            if (whole && width != platen)
                std::memcpy(dst + to, line_.get() + from, kept);
        }
        // A band the raster ends in is not printed; the page ends there.
        if (!whole) {
            rc = 0;
            break;
        }
        rc = ZTProcessImage(job, {int32_t(platen), int32_t(lines)}, band.get(), int32_t(y));
        if (rc < 0) {
            StopIfCancelled();
            ReportBand(rc, false);
            return rc;
        }
    }
    // Lines below the platen's page are only read past, to find the pages
    // that follow, and no more of them than the platen's height: a page's
    // header sets no more reading than a page of the platen's does. A
    // taller page ends there as at its end; what follows it is not looked
    // for.
    const uint32_t below = page_.cupsHeight - height;
    const uint32_t past = std::min(below, uint32_t(std::max(job->iHeight, 1)));
    for (uint32_t y = 0; whole && y < past; ++y)
        whole = ReadLine(line_.get());
    if (past < below)
        return rc;
    cups_page_header2_t next;
    if (whole && cupsRasterReadHeader2(raster_, &next))
        ReportMorePages();
    return rc;
}

} // namespace ztfilter

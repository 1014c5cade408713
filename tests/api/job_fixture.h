// Shared pieces of the print job tests: a small, quick job, pages of known
// pixels, stream files and the job time that every stream carries.
#ifndef ZT_TESTS_API_JOB_FIXTURE_H
#define ZT_TESTS_API_JOB_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "PrintJob.h"
#include "SpoolBandFile.h"
#include "ZtStream.h"

namespace apitest {

// Colour only on the 7x8 platen (4,200 x 4,800 pixels).
inline _ZTQ510_OPTION SmallJob()
{
    _ZTQ510_OPTION o;
    DefaultOption(&o);
    o.byPlatenSize = 4;
    o.byInk = 0;
    o.byResolution = 0;
    std::snprintf(o.szJobName, sizeof o.szJobName, "%s", "/Users/a/Pictures/shirt.png");
    return o;
}
constexpr int32_t kSmallWidth = 4200;
constexpr int32_t kSmallHeight = 4800;

// A band whose pixels say where they are: row r of the band, column x.
inline std::vector<uint8_t> Band(int32_t width, int32_t lines, int bpp, int seed = 0)
{
    std::vector<uint8_t> px(size_t(width) * size_t(lines) * size_t(bpp));
    for (int32_t y = 0; y < lines; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t *p = &px[(size_t(y) * size_t(width) + size_t(x)) * size_t(bpp)];
            p[0] = uint8_t(y + seed);
            p[1] = uint8_t(x * 3 + y);
            p[2] = uint8_t((x / 64 + y / 64 + seed) * 40);
            if (bpp == 4)
                p[3] = uint8_t(255 - (x + y) % 256);
        }
    return px;
}

inline std::vector<uint8_t> FileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<uint8_t> StreamBytes(FILE *f)
{
    std::fflush(f);
    std::vector<uint8_t> v;
    std::rewind(f);
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        v.insert(v.end(), buf, buf + n);
    return v;
}

// The job time is written at the job start, in the print settings record and
// at the job end, and the host record carries the free memory of the moment;
// two jobs of one page compare equal once these are cleared.
inline std::vector<uint8_t> WithoutJobTime(std::vector<uint8_t> v)
{
    const ztstream::Stream s = ztstream::Read(v);
    if (!s.hasStart || !s.hasEnd)
        return v;
    auto clear = [&v](size_t at) {
        if (at + 4 <= v.size())
            std::fill(v.begin() + long(at), v.begin() + long(at + 4), 0);
    };
    clear(s.leadZeros + 8);
    clear(s.endOffset + 8);
    if (const ztstream::Record *r = s.First(0x2D))
        clear(size_t(r->payload - v.data()) + 2);
    if (const ztstream::Record *r = s.First(0x71); r && r->length >= 58) {
        const size_t memory = size_t(r->payload - v.data()) + 52;
        std::fill(v.begin() + long(memory), v.begin() + long(memory + 6), 0);
    }
    return v;
}

// Feeds a spool band file to a direct job, as the CUPS filter does.
inline int32_t FeedSpoolFile(const std::string &path, PRINTJOB_PARAM *job)
{
    ztapi::SpoolBandReader r;
    if (!r.Open(path.c_str(), uid_t(-1), {20, 50000}))
        return -998;
    ztapi::SpoolBandHeader h;
    std::vector<uint8_t> px;
    int32_t rc = 1;
    ztapi::SpoolRead got;
    while ((got = r.Next(&h, &px, job->iWidth, job->iHeight)) == ztapi::SpoolRead::Band) {
        const ZT_BAND_SIZE size = {h.width, h.lines};
        rc = h.bytesPerPixel == 4 ? ZTProcessImage_RGBA(job, size, px.data(), h.firstLine, 0)
                                  : ZTProcessImage(job, size, px.data(), h.firstLine);
        if (rc < 0)
            return rc;
    }
    return got == ztapi::SpoolRead::Bad ? -1603 : rc;
}

} // namespace apitest

#endif

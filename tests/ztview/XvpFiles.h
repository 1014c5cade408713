/* Print files for the print-file tests: pages printed by the real pipeline,
 * and a small builder that writes records from the container's layout for
 * malformed and rare cases. */
#ifndef TEST_ZTVIEW_XVPFILES_H
#define TEST_ZTVIEW_XVPFILES_H

#include <gtest/gtest.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "XVImgProcess.h"
#include "XVTransFile.h"
#include "ZTQ510Option.h"
#include "ZTQ510PrintInfo.h"
#include "ZtStream.h"

namespace xvptest {

using Bytes = std::vector<uint8_t>;

/* ctest runs each test in its own process at the same time as the others:
 * a file name carries its test's name so that no two tests share a file. */
inline std::string TempPath(const std::string &name)
{
    const ::testing::TestInfo *t = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string prefix = t ? std::string(t->test_suite_name()) + "." + t->name() + "-" : "";
    return std::string(ZT_TEST_BINARY_DIR) + "/" + prefix + name;
}

inline bool WriteFile(const std::string &path, const Bytes &b)
{
    std::remove(path.c_str());
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = b.empty() || std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
}

inline Bytes ReadFile(const std::string &path)
{
    Bytes b;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return b;
    uint8_t buf[65536];
    size_t k;
    while ((k = std::fread(buf, 1, sizeof buf, f)) > 0)
        b.insert(b.end(), buf, buf + k);
    std::fclose(f);
    return b;
}

inline bool Exists(const std::string &path)
{
    FILE *f = std::fopen(path.c_str(), "rb");
    if (f)
        std::fclose(f);
    return f != nullptr;
}

/* A picture of four solid quarters: cyan, magenta / yellow, black. */
inline Bytes Quarters(int32_t w, int32_t h)
{
    static const uint8_t colours[4][3] = {{0, 255, 255}, {255, 0, 255}, {255, 255, 0}, {0, 0, 0}};
    Bytes v(size_t(w) * h * 3);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            std::memcpy(&v[(size_t(y) * w + x) * 3], colours[(y >= h / 2) * 2 + (x >= w / 2)], 3);
    return v;
}

struct Printed {
    int32_t rc = 1;
    Bytes bytes;
    XVPageFacts facts{};
    int linesPerPixel = 1; /* 2 when 1200 dpi down */
};

/* A trans file from the pipeline's own writer: the left half of a w x h
 * page kept, the right half removed. */
inline bool MakeTransFile(const std::string &path, int32_t w, int32_t h)
{
    const size_t stride = (size_t(w) * 3 + 3) / 4 * 4;
    Bytes grey(stride * h, 0);
    for (int32_t y = 0; y < h; ++y)
        std::memset(&grey[stride * y], 255, size_t(w / 2) * 3);
    ztstream::Sink file;
    uint32_t err = 1;
    auto *tw = OpenXVMakeTransFileParamToOutput(ztstream::Sink::Send, &file, 0, w, 1, 0, &err);
    if (err != 0)
        return false;
    BAND_INFO band;
    std::memset(&band, 0, sizeof band);
    band.biSize = 40;
    band.biWidth = w;
    band.biHeight = h;
    band.biPlanes = 1;
    band.biBitCount = 24;
    const bool ok = XVMakeTransFile(tw, grey.data(), &band, 0) == 0;
    return CloseXVMakeTransFileParam(tw) == 0 && ok && WriteFile(path, file.out);
}

/* The 7 x 8 inch platen, printed on its top-left 2 x 2 inches: the
 * reader's planes stay small. */
inline void SmallPlaten(_ZTQ510_OPTION &o)
{
    o.byPlatenSize = 4;
}

/* A page printed by the pipeline with the default options changed by `edit`
 * (rules applied as a job applies them), as a print file. */
inline Printed PrintPage(const std::function<void(_ZTQ510_OPTION &)> &edit, const Bytes &rgb, int32_t w,
                         int32_t h)
{
    _ZTQ510_OPTION opt;
    DefaultOption(&opt);
    std::snprintf(opt.szJobName, sizeof opt.szJobName, "%s", "Test page");
    SmallPlaten(opt);
    if (edit)
        edit(opt);
    ZTQ510_ModifyOption(&opt);
    PRINT_INFO pi;
    OUTPUT_INFO oi;
    ZTQ510_OptionToPrintInfo(&pi, opt);
    ZTQ510_OptionToOutputInfo(&oi, 1, opt);
    pi.iPlatenWidth = pi.iPlatenHeight = 1200;
    Printed out;
    out.linesPerPixel = oi.iResolutionV == 3 ? 2 : 1;
    ztstream::Sink sink;
    int32_t rc = 1;
    _IMG_PROCESS_PARAM *hp = OpenXVImgProcessParam(w, &sink, ztstream::Sink::Send, &rc, pi, oi);
    if (rc != 0) {
        out.rc = rc;
        return out;
    }
    XVGetPageFacts(hp, &out.facts);
    Bytes band;
    for (int32_t y = 0; y < h && rc == 0; y += 16) {
        const int32_t k = std::min(16, h - y);
        BAND_INFO b;
        std::memset(&b, 0, sizeof b);
        b.biSize = 40;
        b.biWidth = w;
        b.biHeight = k;
        b.biPlanes = 1;
        b.biBitCount = 24;
        band.assign(rgb.begin() + ptrdiff_t(size_t(y) * w * 3), rgb.begin() + ptrdiff_t(size_t(y + k) * w * 3));
        rc = XVImgProcess(hp, band.data(), &b, y, 0, 0);
    }
    const int32_t end = XVEndPage(hp, 0);
    XVGetPageFacts(hp, &out.facts);
    const int32_t closed = CloseXVImgProcessParam(hp);
    out.rc = rc != 0 ? rc : end != 0 ? end : closed;
    out.bytes = sink.out;
    return out;
}

/* The pipeline's pages the tests read: name, option change. */
struct PageKind {
    const char *name;
    std::function<void(_ZTQ510_OPTION &)> edit;
};

inline const std::vector<PageKind> &PageKinds()
{
    static const std::vector<PageKind> kinds = {
        {"garment", nullptr},
        {"colour-only", [](_ZTQ510_OPTION &o) { o.byInk = 0; }},
        {"white-only", [](_ZTQ510_OPTION &o) { o.byInk = 1; }},
        {"pause", [](_ZTQ510_OPTION &o) { o.bPause = 1, o.byPauseSpan = 30; }},
        {"divide", [](_ZTQ510_OPTION &o) { o.bDivide = 1, o.byDivideSpan = 20; }},
        {"double-print", [](_ZTQ510_OPTION &o) { o.byInk = 0, o.byDoublePrint = 2; }},
        {"trans-layer",
         [](_ZTQ510_OPTION &o) {
             const std::string path = TempPath("half.trans");
             o.byTransLayer = MakeTransFile(path, 96, 64) ? 2 : 0;
             std::snprintf(o.szTransFile, sizeof o.szTransFile, "%s", path.c_str());
         }},
    };
    return kinds;
}

/* Pipeline pages by kind, printed once per test program. */
inline const Printed &Page(const char *kind, int32_t w = 96, int32_t h = 64)
{
    static std::deque<std::pair<std::string, Printed>> cache;
    const std::string key = std::string(kind) + "/" + std::to_string(w) + "x" + std::to_string(h);
    for (auto &c : cache)
        if (c.first == key)
            return c.second;
    for (const PageKind &k : PageKinds())
        if (std::string(k.name) == kind) {
            cache.emplace_back(key, PrintPage(k.edit, Quarters(w, h), w, h));
            return cache.back().second;
        }
    static const Printed none;
    return none;
}

/* Records from the container's own layout. */
class Builder {
public:
    Bytes b;

    Builder &Zeros(size_t n)
    {
        b.resize(b.size() + n, 0);
        return *this;
    }
    /* Job start: kind, class, content flags, graphics, layers; 32 bytes for
     * kinds 11 and 12, else 16. */
    Builder &Start(uint8_t flags = 0x14, uint8_t graphics = 1, uint8_t layers = 1, uint8_t kind = 12,
                   uint8_t cls = 'P')
    {
        Bytes s{0x1B, '|', '1', '0', 0x40, kind, cls, 0, 1, 2, 3, 4, flags, graphics, layers, 0};
        if (kind == 11 || kind == 12)
            s.resize(32, 0);
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Builder &End()
    {
        const Bytes e{0x1B, '|', '1', '0', 0x24, 0, 0, 0, 1, 2, 3, 4, 0, 0, 0, 0};
        b.insert(b.end(), e.begin(), e.end());
        return *this;
    }
    /* A record whose length field says `length` (default: the payload's). */
    Builder &Record(uint16_t code, const Bytes &payload, int64_t length = -1, bool pad = true)
    {
        const uint32_t n = length < 0 ? uint32_t(payload.size()) : uint32_t(length);
        const Bytes h{'#', '#', uint8_t(code >> 8), uint8_t(code), uint8_t(n >> 24), uint8_t(n >> 16),
                      uint8_t(n >> 8), uint8_t(n)};
        b.insert(b.end(), h.begin(), h.end());
        b.insert(b.end(), payload.begin(), payload.end());
        while (pad && b.size() % 4)
            b.push_back(0);
        return *this;
    }
    Builder &Raw(const Bytes &bytes)
    {
        b.insert(b.end(), bytes.begin(), bytes.end());
        return *this;
    }
    /* Platen record of w x h inches. */
    Builder &Platen(int w = 7, int h = 8)
    {
        Bytes p(32, 0);
        p[0] = 1;
        p[2] = uint8_t(w * 600 >> 8), p[3] = uint8_t(w * 600);
        p[4] = uint8_t(h * 600 >> 8), p[5] = uint8_t(h * 600);
        return Record(0x04, p);
    }
    /* Graphics start: colour flag, white mode, ink code, layers, x and y
     * resolution, graphics mode, pause flag and value, level flags, byte 14. */
    Builder &GraphicsStart(uint8_t colour, uint8_t white, uint16_t y = 1200, uint8_t passes = 1, uint8_t mode = 0,
                           uint8_t pause = 0, uint8_t levels = 0, uint8_t byte14 = 0, uint16_t x = 1200,
                           uint8_t ink = 0)
    {
        Bytes p(16, 0);
        p[0] = colour, p[1] = white, p[2] = ink, p[3] = passes;
        p[6] = uint8_t(x >> 8), p[7] = uint8_t(x);
        p[8] = uint8_t(y >> 8), p[9] = uint8_t(y);
        p[10] = mode;
        p[11] = pause != 0, p[12] = pause;
        p[13] = levels, p[14] = byte14;
        return Record(0x50, p);
    }
    Builder &GraphicsEnd() { return Record(0x51, Bytes(16, 0)); }
    Builder &Line(uint16_t n) { return Record(0x56, Bytes{uint8_t(n >> 8), uint8_t(n), 0, 0, 0, 0, 0, 0}); }
    Builder &Compression(uint8_t mode) { return Record(0x0B, Bytes{mode, 0, 0, 0, 0, 0, 0, 0}); }
    /* Raster of `code` at byte position `start` (sent in pixels, 8 a byte). */
    Builder &Raster(uint16_t code, const Bytes &data, uint16_t start = 0, uint16_t right = 0)
    {
        Bytes p{uint8_t(start * 8 >> 8), uint8_t(start * 8), uint8_t(right * 8 >> 8), uint8_t(right * 8)};
        p.insert(p.end(), data.begin(), data.end());
        return Record(code, p);
    }
    Builder &HeadMove() { return Record(0x08, Bytes{1, 0, 0, 0, 0, 0, 0, 0}); }
    /* Pads the file to whole 10,240-byte blocks with at least 2048 zeros. */
    Builder &Close()
    {
        const size_t r = (b.size() + 2048) % 10240;
        return Zeros(r == 0 ? 2048 : 12288 - r);
    }
    bool Save(const std::string &path) const { return WriteFile(path, b); }
};

} // namespace xvptest

#endif

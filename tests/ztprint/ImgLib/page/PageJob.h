/* Job records from the option record as a print job makes them, and a page
 * printed through the page driver into an in-memory sink. */
#ifndef TEST_PAGE_JOB_H
#define TEST_PAGE_JOB_H

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "XVImgProcess.h"
#include "ZTQ510Option.h"
#include "ZTQ510PrintInfo.h"
#include "ZtStream.h"

struct Records {
    PRINT_INFO pi;
    OUTPUT_INFO oi;
};

/* Default options (ink set 2: white and colour), changed by `edit`, checked
 * rules applied, converted for a printer (kind 2) or a print file (kind 1). */
inline Records MakeRecords(const std::function<void(_ZTQ510_OPTION &)> &edit = nullptr, bool toFile = false)
{
    _ZTQ510_OPTION opt;
    DefaultOption(&opt);
    if (edit)
        edit(opt);
    ZTQ510_ModifyOption(&opt);
    Records r;
    ZTQ510_OptionToPrintInfo(&r.pi, opt);
    ZTQ510_OptionToOutputInfo(&r.oi, toFile ? 1 : 0, opt);
    return r;
}

inline Records ColourOnly()
{
    return MakeRecords([](_ZTQ510_OPTION &o) { o.byInk = 0; });
}

inline BAND_INFO Band(int32_t width, int32_t lines)
{
    BAND_INFO b;
    std::memset(&b, 0, sizeof b);
    b.biSize = 40;
    b.biWidth = width;
    b.biHeight = lines;
    b.biPlanes = 1;
    b.biBitCount = 24;
    return b;
}

/* One page through the exported entry points. */
struct Page {
    ztstream::Sink sink;
    _IMG_PROCESS_PARAM *h = nullptr;
    int32_t openRc = 1;
    int32_t width;
    XVPageFacts facts{};

    Page(const Records &r, int32_t w) : width(w)
    {
        h = OpenXVImgProcessParam(w, &sink, ztstream::Sink::Send, &openRc, r.pi, r.oi);
        if (openRc == 0)
            XVGetPageFacts(h, &facts);
    }
    ~Page()
    {
        if (h && h != reinterpret_cast<_IMG_PROCESS_PARAM *>(intptr_t(-1)))
            CloseXVImgProcessParam(h);
    }
    bool ok() const { return openRc == 0; }

    /* The picture (3 or 4 bytes a pixel) in bands of `bandLines` lines. */
    int32_t Print(const std::vector<uint8_t> &px, int32_t lines, int32_t bandLines, bool rgba = false)
    {
        const size_t n = rgba ? 4 : 3;
        std::vector<uint8_t> copy;
        for (int32_t y = 0; y < lines; y += bandLines) {
            const int32_t k = std::min(bandLines, lines - y);
            const BAND_INFO b = Band(width, k);
            const uint8_t *p = px.data() + size_t(y) * width * n;
            int32_t rc;
            if (rgba) {
                rc = XVImgProcess_RGBA(h, p, &b, y, 0, 0);
            } else {
                copy.assign(p, p + size_t(k) * width * n);
                rc = XVImgProcess(h, copy.data(), &b, y, 0, 0);
            }
            if (rc != 0)
                return rc;
        }
        return 0;
    }
    int32_t End()
    {
        const int32_t rc = XVEndPage(h, 0);
        XVGetPageFacts(h, &facts);
        return rc;
    }
    int32_t Close()
    {
        const int32_t rc = CloseXVImgProcessParam(h);
        h = nullptr;
        return rc;
    }
    ztstream::Stream Read() const { return ztstream::Read(sink.out); }
};

/* A picture of four solid quarters: cyan top left, magenta top right,
 * yellow bottom left, black bottom right. */
inline std::vector<uint8_t> Quarters(int32_t w, int32_t h, int channels = 3)
{
    static const uint8_t colours[4][3] = {{0, 255, 255}, {255, 0, 255}, {255, 255, 0}, {0, 0, 0}};
    std::vector<uint8_t> v(size_t(w) * h * channels);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t *c = colours[(y >= h / 2) * 2 + (x >= w / 2)];
            uint8_t *p = &v[(size_t(y) * w + x) * channels];
            std::memcpy(p, c, 3);
            if (channels == 4)
                p[3] = 255;
        }
    return v;
}

#endif

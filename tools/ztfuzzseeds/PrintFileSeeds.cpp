// Print files from the pipeline for the print-file fuzz targets: small pages
// on a one-inch platen (so the reader's planes stay small), with white and
// colour, colour only, a pause (two layers), and each compression.
#include "PrintFileSeeds.h"

#include <algorithm>
#include <cstring>

#include "XVImgProcess.h"
#include "ZTQ510Option.h"
#include "ZTQ510PrintInfo.h"

namespace {

/* Output callback: index 0 the file, 1..3 temporary parts a flush appends. */
struct Collector {
    std::vector<uint8_t> out, temp[4];
    static int32_t Send(const uint8_t *data, int32_t length, void *param, int8_t pad4, int32_t index, int8_t flush)
    {
        auto *c = static_cast<Collector *>(param);
        if (index < 0 || index > 3 || length < 0)
            return -1;
        std::vector<uint8_t> &to = c->temp[index];
        if (flush) {
            c->out.insert(c->out.end(), to.begin(), to.end());
            to.clear();
            return 0;
        }
        std::vector<uint8_t> &dst = index == 0 ? c->out : to;
        dst.insert(dst.end(), data, data + length);
        while (pad4 && length % 4 && dst.size() % 4)
            dst.push_back(0);
        return length;
    }
};

} // namespace

bool PrintFileSeed(void (*edit)(_ZTQ510_OPTION &), int32_t compression, std::vector<uint8_t> *file)
{
    _ZTQ510_OPTION opt;
    DefaultOption(&opt);
    std::strcpy(opt.szJobName, "Seed");
    opt.byPlatenSize = 4;
    if (edit)
        edit(opt);
    ZTQ510_ModifyOption(&opt);
    PRINT_INFO pi;
    OUTPUT_INFO oi;
    ZTQ510_OptionToPrintInfo(&pi, opt);
    ZTQ510_OptionToOutputInfo(&oi, 1, opt);
    pi.iPlatenWidth = pi.iPlatenHeight = 600;
    pi.iCompressionType = compression;
    const int32_t w = 24, h = 16;
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t *p = &rgb[(size_t(y) * w + x) * 3];
            p[0] = uint8_t(x * 10), p[1] = uint8_t(y * 16), p[2] = uint8_t(x < w / 2 ? 0 : 255);
        }
    Collector c;
    int32_t rc = 1;
    _IMG_PROCESS_PARAM *hp = OpenXVImgProcessParam(w, &c, Collector::Send, &rc, pi, oi);
    if (rc != 0)
        return false;
    BAND_INFO b;
    std::memset(&b, 0, sizeof b);
    b.biSize = 40;
    b.biWidth = w;
    b.biHeight = h;
    b.biPlanes = 1;
    b.biBitCount = 24;
    rc = XVImgProcess(hp, rgb.data(), &b, 0, 0, 0);
    const int32_t end = XVEndPage(hp, 0);
    const int32_t closed = CloseXVImgProcessParam(hp);
    *file = c.out;
    return rc == 0 && end == 0 && closed == 0;
}

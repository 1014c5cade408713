/* ZTExtractData and ZTPrintTime: a print file's summary, preview and print time. */
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <vector>

#include "CPrintTime.h"
#include "CXvpFile.h"
#include "CallerFiles.h"
#include "XvpImage.h"
#include "ZTXvpApi.h"

namespace {

enum {
    ERR_LOAD = -2201,
    ERR_NO_PREVIEW = -2202,
    ERR_SCALE = -2303,
    ERR_PNG = -2304,
    ERR_PNG_PATH = -2305,
};

// Stores v little-endian, as the summary layout requires: 0x01020304 is written as 04 03 02 01.
void PutI32(uint8_t *p, int32_t v)
{
    const uint32_t u = uint32_t(v);
    p[0] = uint8_t(u), p[1] = uint8_t(u >> 8), p[2] = uint8_t(u >> 16), p[3] = uint8_t(u >> 24);
}

bool NotApplied(uint8_t b)
{
    // Treats both 0 and 254 as unset.
    return b == 0 || b == 254;
}

void Fill(const CXvpFile &f, EXTRACT_INFO *info)
{
    const CXvpFile::Summary &s = f.summary();
    uint8_t *p = reinterpret_cast<uint8_t *>(info);
    // Zeroing first leaves szDate empty without a date and every unset field at 0; the offsets
    // below follow the packed layout whose key offsets the header asserts.
    std::memset(p, 0, sizeof *info);
    std::snprintf(info->szJobName, sizeof info->szJobName, "%s", s.jobName);
    if (s.hasDate)
        std::strftime(info->szDate, sizeof info->szDate, "%d/%m/%Y %H:%M", &s.date);
    std::snprintf(info->szPlatenName, sizeof info->szPlatenName, "%s", s.platenName);
    const uint8_t *ds = s.ds, *ds2 = s.ds2;
    p[148] = ds2[14] == 2 ? 2 : ds2[16] != 0 ? 1 : 0;
    const uint8_t F = s.contentFlags;
    // The first match wins: a zero high nibble of F gives 1 (F = 0x05), else a nonzero low nibble
    // gives 2 (F = 0x31), else bit 1 of ds[12] gives 3 (F = 0x30, ds[12] = 2), otherwise 0.
    p[157] = (F & 0xF0) == 0 ? 1 : (F & 0x0F) != 0 ? 2 : (ds[12] & 2) != 0 ? 3 : 0;
    p[158] = (ds[30] & 2) != 0;
    p[159] = ds2[17] == 2 ? 2 : ds2[17] == 0 ? 1 : 0;
    p[160] = uint8_t(s.previewMode);
    p[161] = ds[8];
    p[162] = s.pauseClass;
    p[163] = ds[15];
    p[164] = ds[13];
    p[165] = s.Ds2(20);
    p[166] = s.Ds2(19);
    PutI32(p + 167, f.GetPrintTime());
    PutI32(p + 171, s.DsWord23());
    p[175] = s.fastMode != 0 && NotApplied(ds2[16]) && ds2[14] == 0;
    p[176] = s.whitePauseFlag != 0;
    p[177] = s.whitePause;
    p[178] = s.colourPauseFlag != 0;
    p[179] = s.colourPause;
    p[180] = ds[11] == 0;
    p[181] = s.graphicsMode >= 2 && NotApplied(ds2[16]);
    p[182] = ds[16] != 0;
    // Three bytes as 0x00BBGGRR, with ds[17] in the low byte.
    PutI32(p + 183, int32_t(ds[17] | ds[18] << 8 | ds[19] << 16));
    p[187] = ds[20];
    p[188] = ds[29];
    p[189] = ds[21];
    p[190] = !NotApplied(ds2[23]);
    p[191] = ds[6];
    p[192] = ds[28];
    p[193] = ds[7];
    const int balance[4] = {25, 26, 27, 31};
    for (int i = 0; i < 4; ++i)
        PutI32(p + 194 + 4 * i, int8_t(ds[balance[i]]));
    p[210] = ds[10] != 0;
    PutI32(p + 211, s.colourAmount);
    PutI32(p + 215, s.whiteAmount);
    PutI32(p + 219, s.printCount);
}

bool EndsInPng(const char *path)
{
    const char *dot = std::strrchr(path, '.');
    const char *slash = std::strrchr(path, '/');
    // Only an extension after the last slash counts, in any letter case: "a.PNG" passes, "x.png/a"
    // fails.
    return dot != nullptr && (slash == nullptr || dot > slash) && strcasecmp(dot, ".png") == 0;
}

int32_t Extract(char *path, EXTRACT_INFO *info, const char *pngPath, int32_t width, int32_t height)
{
    if (path == nullptr)
        return ERR_LOAD;
    std::unique_ptr<CXvpFile> f(new (std::nothrow) CXvpFile(path));
    if (!f)
        return ERR_LOAD;
    /* The text replaces the path in the caller's buffer: no more than the path took. */
    const size_t room = std::strlen(path) + 1;
    std::vector<char> msg(room, 0);
    uint32_t unused = 0;
    // On a failed load, any text the loader wrote, at most room bytes, is copied over the caller's
    // path.
    if (f->LoadData(msg.data(), room, 0, &unused, false, 0, false, 0) != 0) {
        if (msg[0] != '\0')
            std::memcpy(path, msg.data(), room);
        return ERR_LOAD;
    }
    const CXvpFile::Summary &s = f->summary();
    // Black background unless contentKind is 1 (white); the colour in ds[17..19] wins when the
    // flags' low nibble and ds[16] are both set.
    uint32_t background = s.contentKind == 1 ? 0xFFFFFF : 0;
    if ((s.contentFlags & 0x0F) != 0 && s.ds[16] != 0)
        background = uint32_t(s.ds[17] | s.ds[18] << 8 | s.ds[19] << 16);
    if (!f->ReShow(int(f->layers().size()) - 1, false, background))
        return ERR_NO_PREVIEW;
    // info is filled before any PNG step, so it is still returned when the PNG path or the save
    // fails.
    if (info != nullptr)
        Fill(*f, info);
    if (pngPath == nullptr)
        return 0;

    const int pw = f->planeWidth(), ph = f->planeHeight();
    // A file whose plane has no pixels has no picture to save.
    if (pw <= 0 || ph <= 0)
        return ERR_NO_PREVIEW;
    const bool levels = s.colourLevel != 0 || s.whiteLevel != 0;
    // When colour or white levels are set, the natural width is half the plane width.
    const int nw = levels ? pw / 2 : pw, nh = ph;
    int ww = width > 0 ? width : nw, wh = height > 0 ? height : nh;
    xvpimage::Image src;
    src.width = pw;
    src.height = ph;
    src.channels = 4;
    src.pixels = const_cast<uint8_t *>(f->preview());
    std::vector<uint8_t> scaled;
    xvpimage::Image out = src;
    // Resizes when levels are set or the request is smaller than natural; a larger request without
    // levels keeps the natural-size image.
    if (levels || ww < nw || wh < nh) {
        // Fits the request to the natural aspect by shrinking one side: natural 1000 x 500 with a
        // 200 x 200 request compares 100000 < 200000 and becomes 200 x 100.
        if (int64_t(ww) * nh < int64_t(nw) * wh)
            wh = int(int64_t(ww) * nh / nw);
        else
            ww = int(int64_t(nw) * wh / nh);
        if (ww <= 0 || wh <= 0)
            return ERR_SCALE;
        try {
            scaled.assign(size_t(ww) * size_t(wh) * 4, 0);
        } catch (...) {
            return ERR_SCALE;
        }
        out.width = ww;
        out.height = wh;
        out.pixels = scaled.data();
        xvpimage::Resize(src, out);
    }
    // Resolution scaled by the output-to-plane ratio: xResolution 2400 gives 300, or 150 when the
    // output is half the plane width.
    out.dpiX = int32_t(int64_t(out.width) * (s.xResolution / 8) / pw);
    out.dpiY = int32_t(int64_t(out.height) * (s.yResolution / 8) / ph);
    out.hasDpi = 1;
    if (!EndsInPng(pngPath))
        return ERR_PNG_PATH;
    return xvpimage::SavePng(pngPath, out, true) ? 0 : ERR_PNG;
}

} // namespace

int32_t ZTExtractData(char *path, EXTRACT_INFO *info, const char *pngPath, int32_t width, int32_t height)
{
    try {
        return Extract(path, info, pngPath, width, height);
    } catch (...) {
        // No exception crosses the C boundary; any exception reads as a failed load.
        return ERR_LOAD;
    }
}

int32_t ZTPrintTime(const char *path, const char *outPath)
{
    CPrintTime t;
    int rc = t.Open(path);
    int seconds = 0;
    if (rc == 0)
        rc = t.Process(&seconds);
    t.Close();
    if (rc != 0)
        return rc;
    char text[16];
    // Digits only, with no newline; any int fits in 16 bytes.
    const int n = std::snprintf(text, sizeof text, "%d", seconds);
    if (outPath == nullptr || outPath[0] == '\0') {
        /* Standard output stays open for the caller. */
        std::fwrite(text, 1, size_t(n), stdout);
        std::fflush(stdout);
        return 0;
    }
    return ztfile::WriteWhole(outPath, text, size_t(n), 0644) ? 0 : -1;
}

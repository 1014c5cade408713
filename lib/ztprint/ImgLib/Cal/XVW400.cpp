/*
 * Computes a factor for the white plane for each RGB colour and scales W lines by it. The factor
 * comes from a lightness-by-hue table read from a driver text file, holding up to 64 rows of a
 * lightness breakpoint, an achromatic value and twelve hue values. Compute interpolates between
 * rows by lightness and between neighbouring hues, then mixes the achromatic and hue results by
 * chroma. Each computed factor is stored in a cache of 2^24 entries keyed by the colour and shared
 * by threads. ModifyXVW400ToWhiteEnhance rescales the table and empties the cache, so later
 * lookups compute their factors again.
 */
#include "XVW400.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CallerFiles.h"
#include "XVDataFile.h"

namespace {

constexpr int kRows = 64;
constexpr int kSectors = 13; /* twelve hues and hue 0 again as 12 */
// Column 0 holds the lightness breakpoints, column 1 the achromatic value, columns 2..13 the
// twelve hues from the file, and column 14 a copy of column 2, so hue interpolation never has to
// wrap.
constexpr int kColumns = 2 + kSectors;
// There is one cache entry per 24-bit RGB colour: 16,777,216 entries, or 32 MiB of uint16_t.
constexpr size_t kColours = size_t{1} << 24;
// Bit 8 marks an entry as computed and the low byte holds the factor. The zeroed cache therefore
// reads as all unknown, and a computed factor of 0 is still told apart from an unknown one.
constexpr uint16_t kKnown = 0x100; /* cache entry: known flag | factor */

enum { kBreak = 0, kAchromatic = 1, kHue0 = 2 };

} // namespace

struct _XVW400_PARAM {
    int32_t start;
    int32_t count;
    int32_t index;
    int32_t res;
    int32_t rows;
    uint8_t table[kColumns][kRows + 1]; /* one spare row: row k + 1 of the last interval */
    int8_t eco;
    int32_t film;
    uint16_t *cache;   /* one entry per 24-bit colour, atomic access */
    uint8_t cacheUsed; /* atomic access */
};

namespace {

_XVW400_PARAM *const kInvalid = reinterpret_cast<_XVW400_PARAM *>(~uintptr_t{0});

bool Valid(const _XVW400_PARAM *h)
{
    return h && h != kInvalid;
}

uint8_t Byte(long v)
{
    // File values outside 0..255 are clamped, not wrapped.
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

bool Blank(const char *s)
{
    for (; *s; ++s)
        if (!std::isspace(static_cast<unsigned char>(*s)))
            return false;
    return true;
}

// Fourteen comma-separated integers.
bool ParseRow(const char *s, long out[14])
{
    // strtol skips leading white space itself. After each number only spaces and tabs may come
    // before the comma, and after the last number only white space may follow. Anything else fails
    // the row.
    for (int i = 0; i < 14; ++i) {
        char *end;
        errno = 0;
        out[i] = std::strtol(s, &end, 10);
        if (end == s || errno)
            return false;
        s = end;
        while (*s == ' ' || *s == '\t')
            ++s;
        if (i < 13) {
            if (*s != ',')
                return false;
            ++s;
        } else if (*s && !Blank(s)) {
            return false;
        }
    }
    return true;
}

int32_t ReadTable(_XVW400_PARAM *h, const char *path)
{
    FILE *f = ztfile::OpenRegularStream(path);
    if (!f)
        return XV_ERR_W400_OPEN;
    char line[100];
    // The first line is a header and is discarded. Blank lines are skipped, reading stops after 64
    // rows, and one malformed row fails the whole table.
    bool ok = XVReadTextLine(f, line, sizeof line); // header
    while (ok && h->rows < kRows && XVReadTextLine(f, line, sizeof line)) {
        if (Blank(line))
            continue;
        long v[14];
        if (!ParseRow(line, v)) {
            ok = false;
            break;
        }
        for (int c = 0; c < 14; ++c)
            h->table[c][h->rows] = Byte(v[c]);
        h->table[kHue0 + 12][h->rows] = h->table[kHue0][h->rows];
        ++h->rows;
    }
    std::fclose(f);
    // A file with no data rows also fails.
    return ok && h->rows > 0 ? 0 : XV_ERR_W400_OPEN;
}

// Hue 45..405 of the hue model in integers: red 45, yellow 105, green 165,
// cyan 225, blue 285, magenta 345.
int Hue(int r, int g, int b, int m)
{
    int u;
    // Each branch covers one 60-unit sector, chosen by which channels are largest and smallest.
    // Example: 200, 100, 50 has m 150 and falls in the first branch, so u = 45 + 60 * 50 / 150 =
    // 65.
    if (r >= g && g >= b)
        u = 45 + 60 * (g - b) / m;
    else if (g > r && r >= b)
        u = 165 - 60 * (r - b) / m;
    else if (g > b && b > r)
        u = 165 + 60 * (b - r) / m;
    else if (b >= g && g > r)
        u = 285 - 60 * (g - r) / m;
    else if (b >= r && r >= g)
        u = 285 + 60 * (r - g) / m;
    else if ((u = 405 - 60 * (b - g) / m) > 360)
        u -= 360;
    // The result is folded into 45..405, so that (u - 45) / 30 gives sectors 0..12.
    if (u < 45)
        u += 360;
    if (u > 405)
        u -= 360;
    return u;
}

uint8_t Compute(const _XVW400_PARAM *h, int r, int g, int b)
{
    int hl, m, u = 45;
    // Grey has no chroma. Its lightness is the channel value, and its hue stays at 45, which has
    // no effect because the chroma weight is 0.
    if (r == g && g == b) {
        hl = r;
        m = 0;
    } else {
        const int mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
        const int mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
        // hl is the HSL-style lightness, (max + min) / 2, and m is the chroma, max - min, within
        // 0..255.
        hl = (mx + mn) / 2;
        m = mx - mn;
        u = Hue(r, g, b, m);
    }
    const uint8_t *L = h->table[kBreak];
    int k = 0, t = 0, e = 32;
    // At or below the first breakpoint, or with a single row, k 0, t 0 and e 32 take row 0 as it
    // is, and row k + 1 gets zero weight.
    if (h->rows > 1 && hl > L[0]) {
        k = h->rows - 2; // past the last breakpoint: the last interval, extrapolated
        // k is the first interval whose upper breakpoint reaches hl. Example with breakpoints 0,
        // 32, 64, 96: hl 75 gives k 2, t 11 and e 32.
        for (int j = 0; j + 1 < h->rows; ++j)
            if (L[j + 1] >= hl) {
                k = j;
                break;
            }
        t = hl - L[k];
        e = L[k + 1] - L[k];
        if (e <= 0) { // breakpoints out of order: take row k as it is
            t = 0;
            e = 1;
        }
    }
    // Each sector spans 30 hue units: u 65 gives s 0 and w 20, mixing hue columns 0 and 1 in the
    // ratio 10:20. s1 is clamped at 12, whose column repeats hue 0.
    const int s = (u - 45) / 30, w = (u - 45) % 30;
    const int s1 = s + 1 > 12 ? 12 : s + 1;
    const uint8_t *hs = h->table[kHue0 + s], *hs1 = h->table[kHue0 + s1];
    const int a0 = (hs[k] * (30 - w) + hs1[k] * w) / 30;
    const int a1 = (hs[k + 1] * (30 - w) + hs1[k + 1] * w) / 30;
    // Extrapolated values saturate: wrapped to 8 bits they would turn a
    // large white volume into a small one.
    const int vc = Byte((a0 * (e - t) + a1 * t) / e);
    const uint8_t *ach = h->table[kAchromatic];
    const int va = Byte((ach[k] * (e - t) + ach[k + 1] * t) / e);
    // The result is mixed by chroma: grey uses only the achromatic value and full chroma only the
    // hue value. For example, m 150 weights the two 105:150 out of 255.
    return static_cast<uint8_t>(((255 - m) * va + m * vc) / 255);
}

} // namespace

const char *XVW400FileName(int32_t res, int8_t eco, int32_t index)
{
    static const char *const kNormal[] = {"ZTQ510.xvw5", "ZTQ510.xvw6", "ZTQ510.xvw7", "ZTQ510.xvw8", "ZTQ510.xvw9"};
    static const char *const kHigh[] = {"ZTQ510_HR.xvw5", "ZTQ510_HR.xvw6", "ZTQ510_HR.xvw7", "ZTQ510_HR.xvw8",
                                        "ZTQ510_HR.xvw9"};
    static const char *const kHighEco[] = {"ZTQ510_HR_ECO.xvw1", "ZTQ510_HR_ECO.xvw2", "ZTQ510_HR_ECO.xvw3",
                                           "ZTQ510_HR_ECO.xvw4", "ZTQ510_HR_ECO.xvw5", "ZTQ510_HR_ECO.xvw6",
                                           "ZTQ510_HR_ECO.xvw7", "ZTQ510_HR_ECO.xvw8", "ZTQ510_HR_ECO.xvw9"};
    // Outside index 1..13 there is no name, and the open fails.
    if (index < 1 || index > 13)
        return nullptr;
    // Example: index 7 at res 3 without eco maps to the HR file numbered 7, and index 12 at any
    // other res gives n 9 and i 4, the last normal file. Only res 3 with eco gives indices 1..4
    // files of their own.
    const int n = index > 9 ? 9 : index; // 9 to 13 share the last table
    if (res == 3 && eco)
        return kHighEco[n - 1];
    const int i = n < 5 ? 0 : n - 5; // 1 to 5 share the first
    return res == 3 ? kHigh[i] : kNormal[i];
}

_XVW400_PARAM *OpenXVW400ParamFile(const char *path, int32_t count, int32_t start, int32_t index, int32_t res,
                                   int8_t eco, int32_t film, int32_t *err)
{
    int32_t dummy;
    if (!err)
        err = &dummy;
    auto *h = static_cast<_XVW400_PARAM *>(std::calloc(1, sizeof(_XVW400_PARAM)));
    if (!h) {
        *err = XV_ERR_W400_OPEN;
        return kInvalid;
    }
    h->start = start;
    h->count = count < 0 ? 0 : count;
    h->index = index;
    h->res = res;
    h->eco = eco;
    h->film = film;
    // The table is read before the cache is allocated, so a bad file fails without the 32 MiB
    // allocation.
    int32_t rc = ReadTable(h, path);
    if (rc == 0) {
        // Zeroed pages: every colour unknown.
        h->cache = static_cast<uint16_t *>(std::calloc(kColours, sizeof(uint16_t)));
        if (!h->cache)
            rc = XV_ERR_W400_OPEN;
    }
    // On either failure h->cache is still null, so freeing h alone releases everything.
    if (rc != 0) {
        std::free(h);
        *err = rc;
        return kInvalid;
    }
    *err = 0;
    return h;
}

_XVW400_PARAM *OpenXVW400Param(int32_t count, int32_t start, int32_t index, int32_t res, int8_t eco, int32_t film,
                               int32_t *err)
{
    const char *name = XVW400FileName(res, eco, index);
    char path[1024];
    // A missing name or a failed driver-path lookup both end in XV_ERR_W400_OPEN and the all-ones
    // handle.
    if (!name || XVGetDriverFilePath(path, sizeof path, name) != 0) {
        if (err)
            *err = XV_ERR_W400_OPEN;
        return kInvalid;
    }
    return OpenXVW400ParamFile(path, count, start, index, res, eco, film, err);
}

int32_t CloseXVW400Param(_XVW400_PARAM *h)
{
    if (!Valid(h))
        return XV_ERR_W400_CLOSE;
    std::free(h->cache);
    std::free(h);
    return 0;
}

int32_t ModifyXVW400ToWhiteEnhance(_XVW400_PARAM *h, int32_t enhance, int32_t whiteness)
{
    if (!Valid(h))
        return XV_ERR_W400_ENHANCE;
    // No whiteness, nothing to scale by.
    if (enhance == 0 || h->rows <= 0 || whiteness == 0)
        return 0;
    // Example: film 0, enhance 2 and whiteness 100 give x = 1 - 50 / 100 = 0.5, which halves every
    // value, and an x at or below 0 zeroes them. Each call scales the current table, so repeated
    // calls compound.
    const float k = h->film == 0 ? 25.0f : 12.5f;
    const float x = 1.0f - static_cast<float>(enhance) * k / static_cast<float>(whiteness);
    for (int r = 0; r < h->rows; ++r) {
        // Rows whose lightness breakpoint is above 253 keep their values, and the breakpoints
        // themselves are never scaled.
        if (h->table[kBreak][r] > 253)
            continue;
        for (int c = kAchromatic; c < kColumns; ++c) {
            const float v = h->table[c][r] * x;
            h->table[c][r] = v <= 0.0f ? 0 : (v >= 255.0f ? 255 : static_cast<uint8_t>(v));
        }
    }
    // Factors met before the change are stale.
    if (__atomic_load_n(&h->cacheUsed, __ATOMIC_RELAXED))
        std::memset(h->cache, 0, kColours * sizeof(uint16_t));
    __atomic_store_n(&h->cacheUsed, 0, __ATOMIC_RELAXED);
    return 0;
}

int32_t XVW400Factor(_XVW400_PARAM *h, uint8_t r, uint8_t g, uint8_t b)
{
    if (!Valid(h))
        return XV_ERR_W400;
    // The cache index is the colour read as 0xRRGGBB.
    uint16_t *slot = &h->cache[static_cast<size_t>(r) << 16 | static_cast<size_t>(g) << 8 | b];
    // Threads share the cache; an entry's value depends only on its colour,
    // so a relaxed load and store of the whole entry are enough.
    const uint16_t e = __atomic_load_n(slot, __ATOMIC_RELAXED);
    if (e & kKnown)
        return e & 0xFF;
    const uint8_t v = Compute(h, r, g, b);
    if (!__atomic_load_n(&h->cacheUsed, __ATOMIC_RELAXED))
        __atomic_store_n(&h->cacheUsed, 1, __ATOMIC_RELAXED);
    __atomic_store_n(slot, static_cast<uint16_t>(kKnown | v), __ATOMIC_RELAXED);
    return v;
}

int32_t XVW400(_XVW400_PARAM *h, const uint8_t *rgb, uint16_t *w)
{
    if (!Valid(h))
        return XV_ERR_W400;
    return XVW400Range(h, rgb, w, h->start, h->count);
}

int32_t XVW400Range(_XVW400_PARAM *h, const uint8_t *rgb, uint16_t *w, int32_t start, int32_t count)
{
    if (!Valid(h) || !rgb || !w)
        return XV_ERR_W400;
    // rgb starts at the range's first pixel, while w is indexed from start.
    uint16_t *out = w + start;
    for (int32_t i = 0; i < count; ++i, rgb += 3) {
        // The colour 254, 254, 254 is left unscaled.
        if (rgb[0] == 254 && rgb[1] == 254 && rgb[2] == 254)
            continue; // white ink without colour keeps its amount
        const uint32_t v = static_cast<uint32_t>(XVW400Factor(h, rgb[0], rgb[1], rgb[2]));
        // The factor works as a percentage: 100 keeps W as it is, and 150 turns 4080 into 6120.
        // Since v is at most 255 and W at most 65535, the product fits in 32 bits, and results
        // above 65280 are held at 65280.
        const uint32_t vw = v * out[i];
        out[i] = static_cast<uint16_t>(vw <= 6528000u ? vw / 100 : 65280u);
    }
    return 0;
}

int32_t XVW400Rows(const _XVW400_PARAM *h)
{
    // An invalid handle reports 0 rows.
    return Valid(h) ? h->rows : 0;
}

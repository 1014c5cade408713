// Open, reset and close of the table-driven error diffusion, and its
// halftone tables (built in, or ".xvbh" files).
#include "Errdiff_KQ13.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CallerFiles.h"
#include "Errdiff_KQ13Internal.h"
#include "XVDataFile.h"

const int32_t tableB0[3] = {1, -2, 1};
const int32_t tableC0[3] = {2, -1, -1};
const int32_t table_errline[3] = {1, 1, -2};

// One row of eight parameters per record index, in SetParams order; sethalftone copies a row only
// when the key matches, and keys that have a file name in kKeyFiles never reach these rows through
// sethalftonerun.
const _HTSETTBL htSetTblDiffusion[5] = {
    {0x300,
     1,
     {{0, 0, 0, 1023, 1023, 1023, 0, 388},
      {0, 0, 0, 1023, 1023, 1023, 0, 388},
      {0, 0, 0, 1023, 1023, 1023, 0, 388},
      {0, 0, 0, 1023, 1023, 1023, 0, 388},
      {0, 0, 0, 1023, 1023, 1023, 0, 388}}},
    {0x4300,
     1,
     {{160, 103, 0, 1023, 640, 412, 0, 247},
      {160, 100, 0, 1023, 640, 400, 0, 240},
      {158, 97, 0, 1023, 632, 388, 0, 232},
      {148, 83, 0, 1023, 592, 332, 0, 199},
      {0, 0, 0, 1023, 1023, 1023, 0, 388}}},
    {0x4400,
     1,
     {{160, 103, 0, 1023, 640, 412, 0, 247},
      {160, 100, 0, 1023, 640, 400, 0, 240},
      {158, 97, 0, 1023, 632, 388, 0, 232},
      {148, 83, 0, 1023, 592, 332, 0, 199},
      {0, 0, 0, 1023, 1023, 1023, 0, 388}}},
    {0x4500,
     1,
     {{220, 175, 0, 1023, 682, 341, 0, 205},
      {213, 166, 0, 1023, 682, 341, 0, 205},
      {211, 160, 0, 1023, 682, 341, 0, 205},
      {208, 158, 0, 1023, 682, 341, 0, 205},
      {0, 0, 0, 1023, 1023, 1023, 0, 388}}},
    {0x4600,
     1,
     {{220, 175, 0, 1023, 682, 341, 0, 205},
      {213, 166, 0, 1023, 682, 341, 0, 205},
      {211, 160, 0, 1023, 682, 341, 0, 205},
      {208, 158, 0, 1023, 682, 341, 0, 205},
      {0, 0, 0, 1023, 1023, 1023, 0, 388}}},
};

namespace {

// Entries in one 256 x 256 matrix, indexed as row << 8 | column.
constexpr int kMatrix = 256 * 256;
constexpr size_t kPathSize = 260;

struct KeyFile {
    int32_t key;
    const char *name;
};
const KeyFile kKeyFiles[] = {
    {0x4300, "ZTQ510_CO.xvbh"},
    {0x4400, "ZTQ510_WCMYK.xvbh"},
    {0x4500, "ZTQ510_HR_CO.xvbh"},
    {0x4600, "ZTQ510_HR_WCMYK.xvbh"},
};

// Field order matches both the table rows and the numbers on a file line, T3 first.
void SetParams(_EDDATA &r, const int16_t *p)
{
    r.T3 = p[0];
    r.T2 = p[1];
    r.T1 = p[2];
    r.E3 = p[3];
    r.E2 = p[4];
    r.E1 = p[5];
    r.TB = p[6];
    r.EB = p[7];
}

// In readhalftone a comment line still uses up its record's turn, so that record keeps its values.
bool IsComment(const char *line)
{
    return line[0] == '#' || line[0] == ':';
}

// Orientation of each record's copy of the matrices.
int Oriented(int record, int i)
{
    int r = i >> 8, c = i & 255;
    switch (record) {
    case KQ13_C:
    case KQ13_W:
        return (r << 8) | (255 - c);
    case KQ13_M:
        return ((255 - r) << 8) | c;
    case KQ13_Y:
        return kMatrix - 1 - i;
    default:
        return i;
    }
}

// Works on a partly built handle too: calloc zeroed the pointers and free ignores null.
void Release(_DEVDATA *d)
{
    if (!d)
        return;
    for (int r = 0; r < KQ13_RECORDS; ++r) {
        std::free(d->rec[r].threshold);
        std::free(d->rec[r].modulation);
        std::free(d->rec[r].t4);
        std::free(d->errline[r]);
    }
    std::free(d);
}

// Null and the all-ones pointer both count as no handle.
bool IsHandle(const void *h)
{
    return h != nullptr && h != reinterpret_cast<const void *>(intptr_t(-1));
}

} // namespace

const char *KQ13FileName(int32_t key)
{
    for (const KeyFile &k : kKeyFiles)
        if (k.key == key)
            return k.name;
    return nullptr;
}

// Returns 0 and leaves d unchanged for an unknown key; otherwise it also resets modulation to MO
// 128, MS 80, SH 3, SL 5.
int sethalftone(_DEVDATA *d, int32_t key)
{
    for (const _HTSETTBL &t : htSetTblDiffusion) {
        if (t.key != key)
            continue;
        for (int r = 0; r < KQ13_RECORDS; ++r)
            SetParams(d->rec[r], t.param[r]);
        d->mode = t.mode;
        d->mod = {128, 80, 3, 5};
        return 1;
    }
    return 0;
}

// Reads up to five lines, one per record, then an optional modulation line; returns 1 whenever the
// file opens, even if it is empty.
int readhalftone(_DEVDATA *d, const char *path)
{
    FILE *f = ztfile::OpenRegularStream(path);
    if (!f)
        return 0;
    d->mode = 1;
    char line[kPathSize];
    bool more = true;
    for (int r = 0; r < KQ13_RECORDS && more; ++r) {
        more = XVReadTextLine(f, line, sizeof line);
        if (!more || IsComment(line))
            continue;
        _EDDATA &e = d->rec[r];
        // Numbers the line lacks keep what the plane had.
        int v[8] = {e.T3, e.T2, e.T1, e.E3, e.E2, e.E1, e.TB, e.EB};
        // A line "160,103" sets only T3 and T2; on a handle fresh from OpenErrdiff_KQ13, the
        // fields it omits stay zero.
        std::sscanf(line, "%d,%d,%d,%d,%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
        int16_t p[8];
        // Values are narrowed to 16 bits.
        for (int i = 0; i < 8; ++i)
            p[i] = int16_t(v[i]);
        SetParams(e, p);
    }
    // Read only when all five record lines were read; otherwise mod keeps its earlier value, which
    // is zero on a fresh handle.
    if (more && XVReadTextLine(f, line, sizeof line) && !IsComment(line)) {
        int v[4] = {d->mod.MO, d->mod.MS, d->mod.SH, d->mod.SL};
        std::sscanf(line, "%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3]);
        d->mod = {int16_t(v[0]), int16_t(v[1]), uint8_t(v[2]), uint8_t(v[3])};
    }
    std::fclose(f);
    return 1;
}

// The order of precedence is a key with a file name, then the job's path when useFile is set, then
// the built-in row; a file that cannot be read fails rather than falling back.
int sethalftonerun(_DEVDATA *d, int32_t key, int8_t useFile, const char *path, const char *driverFolder)
{
    char full[kPathSize];
    if (const char *name = KQ13FileName(key)) {
        if (driverFolder) {
            size_t folder = std::strlen(driverFolder), len = std::strlen(name);
            // Folder and name are joined with no separator added; with 250 + 10 = 260 bytes there
            // is no room for the NUL, so the call returns 0.
            if (folder + len >= sizeof full)
                return 0;
            std::memcpy(full, driverFolder, folder);
            std::memcpy(full + folder, name, len + 1);
        } else if (XVGetDriverFilePath(full, sizeof full, name) != 0) {
            return 0;
        }
        return readhalftone(d, full);
    }
    if (useFile) {
        // The job's table path is a 260-byte field: without its NUL it names nothing.
        if (!path)
            return 0;
        size_t len = strnlen(path, sizeof full);
        if (len == sizeof full)
            return 0;
        std::memcpy(full, path, len + 1);
        return readhalftone(d, full);
    }
    return sethalftone(d, key);
}

// outWidth must not exceed the width used at open, since each error line holds 3 * outWidth + 12
// entries; W takes the even entries of INITERR, so i = 3 reads INITERR[6].
void ErrorDiffusionPageStart(_DEVDATA *d, void *, int32_t outWidth)
{
    static const int kRow[KQ13_RECORDS] = {3, 0, 1, 2, -1}; // K, C, M, Y from these rows of INITERR
    const int64_t n = 3 * int64_t(outWidth) + 12;
    for (int r = 0; r < KQ13_RECORDS; ++r) {
        int16_t *e = d->errline[r];
        for (int64_t i = 0; i < n; ++i)
            e[i] = kRow[r] >= 0 ? INITERR[kRow[r] * 256 + i % 256] : INITERR[2 * (i % 256)];
    }
    for (int r = 0; r < KQ13_RECORDS; ++r) {
        _EDDATA &e = d->rec[r];
        for (int i = 0; i < kMatrix; ++i) {
            int from = Oriented(r, i);
            e.threshold[i] = BN_p256[from];
            // Each record keeps its own oriented copy of both blue-noise matrices.
            e.modulation[i] = BN_pm256[from];
        }
        e.phase = 0;
        e.counter = 0;
    }
}

// Must run after the table sets mod and after the page start fills modulation. With the default
// values MO 128, MS 80, SH 3, SL 5, the mirrored modulation value m1 = 100 with m2 = 40 gives 128
// + 5 + 2 = 135, stored as 540; m1 = 10 with m2 = 64 gives 2 + 2 = 4, stored as 16.
void KQ13PrepareThresholds(_DEVDATA *d)
{
    const int ms = d->mod.MS, mo = d->mod.MO;
    // A table may hold any shift; past 15 a 16-bit value is all sign.
    const int sh = std::min<int>(d->mod.SH, 15), sl = std::min<int>(d->mod.SL, 15);
    for (int r = 0; r < KQ13_RECORDS; ++r) {
        const int16_t *m = d->rec[r].modulation;
        int16_t *t4 = d->rec[r].t4;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                // m2 is read from the same row with the column mirrored.
                int m1 = m[(y << 8) | x], m2 = m[(y << 8) | (255 - x)];
                int t;
                if (m1 < ms) {
                    t = (m2 >> sl) + 2;
                } else {
                    t = mo + (m2 >> sh) + 2;
                    if (t < 3)
                        t = 2;
                }
                t4[(y << 8) | x] = int16_t(4 * std::min(t, 255));
            }
    }
}

// For example, width 1000 with hr set gives outWidth 2000 and error lines of 6012 entries each;
// any failure frees everything built so far and returns null.
_DEVDATA *OpenErrdiff_KQ13(int32_t key, int8_t useFile, const char *path, uint8_t hr, int32_t width,
                           const char *driverFolder)
{
    if (width < 0)
        return nullptr;
    const int64_t outWidth = int64_t(width) << (hr ? 1 : 0);
    const int64_t n = 3 * outWidth + 12;
    if (n > INT32_MAX)
        return nullptr;
    auto *d = static_cast<_DEVDATA *>(std::calloc(1, sizeof(_DEVDATA)));
    if (!d)
        return nullptr;
    d->hr = hr ? 1 : 0;
    d->outWidth = int32_t(outWidth);
    for (int r = 0; r < KQ13_RECORDS; ++r) {
        d->errline[r] = static_cast<int16_t *>(std::calloc(size_t(n), sizeof(int16_t)));
        d->rec[r].threshold = static_cast<int16_t *>(std::malloc(kMatrix * sizeof(int16_t)));
        d->rec[r].modulation = static_cast<int16_t *>(std::malloc(kMatrix * sizeof(int16_t)));
        d->rec[r].t4 = static_cast<int16_t *>(std::malloc(kMatrix * sizeof(int16_t)));
        if (!d->errline[r] || !d->rec[r].threshold || !d->rec[r].modulation || !d->rec[r].t4) {
            Release(d);
            return nullptr;
        }
    }
    ErrorDiffusionPageStart(d, nullptr, d->outWidth);
    if (!sethalftonerun(d, key, useFile, path, driverFolder)) {
        Release(d);
        return nullptr;
    }
    KQ13PrepareThresholds(d);
    return d;
}

// Key 0x300 has no file name, so the built-in row is used unless useFile names a file.
void *OpenErrdiff_KQ13v2(int8_t useFile, char *path, RESOLUTION, uint8_t hr, int8_t, int32_t width, int32_t, int32_t,
                         LAYER_INFO *)
{
    return OpenErrdiff_KQ13(0x300, useFile, path, hr, width, nullptr);
}

// Both keys have file names, so the driver-folder file is always read and useFile and path are
// ignored.
void *OpenErrdiff_KQ13v4(int8_t useFile, char *path, RESOLUTION, uint8_t hr, int8_t whitePresent, int32_t width,
                         int32_t, int32_t, LAYER_INFO *)
{
    return OpenErrdiff_KQ13(whitePresent ? 0x4600 : 0x4500, useFile, path, hr, width, nullptr);
}

// Bit r of mask clears record r's phase and counter; error lines and matrices are left as they
// are, and 0x1F selects all five records.
void ResetErrdiff_KQ13_Records(void *handle, unsigned mask)
{
    if (!IsHandle(handle))
        return;
    auto *d = static_cast<_DEVDATA *>(handle);
    for (int r = 0; r < KQ13_RECORDS; ++r)
        if (mask & (1u << r)) {
            d->rec[r].phase = 0;
            d->rec[r].counter = 0;
        }
}

void ResetErrdiff_KQ13v2(void *handle)
{
    ResetErrdiff_KQ13_Records(handle, 0x1F);
}

void ResetErrdiff_KQ13v4(void *handle)
{
    ResetErrdiff_KQ13_Records(handle, 0x1F);
}

// A null or all-ones handle is ignored.
void CloseErrdiff_KQ13v2(void *handle)
{
    if (IsHandle(handle))
        Release(static_cast<_DEVDATA *>(handle));
}

void CloseErrdiff_KQ13v4(void *handle)
{
    CloseErrdiff_KQ13v2(handle);
}

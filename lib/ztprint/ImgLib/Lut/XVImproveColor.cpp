/*
 * Reads the curve files and blends their curves by level. The improve file holds five 10-bit
 * curves for levels 0, 10, 20, 30 and 40; the blended 256-value curve is allocated and returned as
 * the handle itself, and XVImproveColor maps each input byte through it. The chroma file holds
 * four curves for levels 10..40, level 0 being the identity 4 i, and its blend goes into the
 * caller's buffer.
 */
#include "XVImproveColor.h"

#include <stdio.h>
#include <stdlib.h>

#include "CallerFiles.h"
#include "XVDataFile.h"

namespace {

bool Valid(XV_IMPROVE_HANDLE h)
{
    return h && h != XV_INVALID_IMPROVE;
}

// Closes the stream if open, reports the code when err was given, and returns the all-ones handle.
XV_IMPROVE_HANDLE Fail(int *err, int code, FILE *f)
{
    if (f)
        fclose(f);
    if (err)
        *err = code;
    return XV_INVALID_IMPROVE;
}

/* The five curves of the levels 0..40 (c[0] may be null: the identity). */
void Blend(const uint16_t *const c[5], int level, uint16_t *out)
{
    level = level < 0 ? 0 : level > 40 ? 40 : level;
    // Example: level 25 gives lo 2 and rest 5, so each value is (5 c20 + 5 c30) / 10, truncated.
    int lo = level / 10, rest = level % 10;
    for (int i = 0; i < 256; ++i) {
        uint32_t a = c[lo] ? c[lo][i] : 4u * i;
        // An exact decade never reads c[lo + 1], which at level 40 would lie past the five curves.
        if (rest == 0) {
            out[i] = uint16_t(a);
            continue;
        }
        uint32_t b = c[lo + 1][i];
        out[i] = uint16_t(((10 - rest) * a + rest * b) / 10);
    }
}

} // namespace

void MakeVividTable(const uint16_t *c0, const uint16_t *c10, const uint16_t *c20, const uint16_t *c30,
                    const uint16_t *c40, int level, uint16_t *out)
{
    const uint16_t *c[5] = {c0, c10, c20, c30, c40};
    Blend(c, level, out);
}

XV_IMPROVE_HANDLE OpenXVImproveColorParam(const char *path, int level, int *err)
{
    if (err)
        *err = 0;
    FILE *f = ztfile::OpenRegularStream(path);
    if (!f)
        return Fail(err, XV_ERR_IMPROVE_OPEN, nullptr);
    XV_FILE_HEADER h;
    // The header needs the improve magic, kind 7 and 10 bits.
    if (XVReadFileHeader(f, &h) != 0 || !XVHeaderHasMagic(&h, "Xevron Improve File") || h.kind != 7 || h.bits != 10)
        return Fail(err, XV_ERR_IMPROVE_HEADER, f);
    uint16_t curves[5][256];
    for (auto &c : curves)
        if (XVReadU16LE(f, c, 256) != 0)
            return Fail(err, XV_ERR_IMPROVE_SHORT, f);
    fclose(f);
    auto *out = static_cast<uint16_t *>(malloc(256 * sizeof(uint16_t)));
    if (!out)
        return Fail(err, XV_ERR_IMPROVE_OPEN, nullptr);
    MakeVividTable(curves[0], curves[1], curves[2], curves[3], curves[4], level, out);
    return out;
}

int CloseXVImproveColorParam(XV_IMPROVE_HANDLE h)
{
    if (!Valid(h))
        return XV_ERR_IMPROVE_CLOSE;
    free(h);
    return 0;
}

const uint16_t *GetTable(XV_IMPROVE_HANDLE h, int *err)
{
    if (err)
        *err = Valid(h) ? 0 : XV_ERR_IMPROVE_TABLE;
    return Valid(h) ? h : nullptr;
}

int XVImproveColor(XV_IMPROVE_HANDLE h, const uint8_t *rgb, uint16_t *out, int count)
{
    if (!Valid(h))
        return XV_ERR_IMPROVE_CONVERT;
    // An empty request succeeds even with null buffers.
    if (count <= 0)
        return 0;
    if (!rgb || !out)
        return XV_ERR_IMPROVE_CONVERT;
    // A 64-bit index keeps 3 x count from overflowing; out gets 3 x count 10-bit values.
    for (int64_t i = 0; i < 3 * int64_t(count); ++i)
        out[i] = h[rgb[i]];
    return 0;
}

int OpenXvcpFileAt(const char *path, uint16_t *curve, int level)
{
    if (level < 0 || level > 40 || !curve)
        return XV_ERR_CHROMA_LEVEL;
    FILE *f = ztfile::OpenRegularStream(path);
    if (!f)
        return XV_ERR_CHROMA_OPEN;
    XV_FILE_HEADER h;
    if (XVReadFileHeader(f, &h) != 0 || !XVHeaderHasMagic(&h, "Xevron Chroma File") || h.kind != 1) {
        fclose(f);
        return XV_ERR_CHROMA_HEADER;
    }
    uint16_t curves[4][256];
    for (auto &c : curves)
        if (XVReadU16LE(f, c, 256) != 0) {
            fclose(f);
            return XV_ERR_CHROMA_SHORT;
        }
    fclose(f);
    // A null first slot makes level 0 the identity; the file's four curves serve levels 10..40.
    const uint16_t *c[5] = {nullptr, curves[0], curves[1], curves[2], curves[3]};
    Blend(c, level, curve);
    return 0;
}

int OpenXvcpFile(uint16_t *curve, int level)
{
    char path[1024];
    if (XVGetDriverFilePath(path, sizeof path, "ZTQ510.xvcp") != 0)
        return XV_ERR_CHROMA_OPEN;
    return OpenXvcpFileAt(path, curve, level);
}

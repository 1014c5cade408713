/* Opening and closing lookup tables: ".xvl" files and tables from planes. */
#include <stdlib.h>
#include <string.h>

#include "CallerFiles.h"
#include "XVDataFile.h"
#include "XVLut.h"

namespace {

// Every file form below checks its header against this magic.
const char kLutMagic[] = "Xevron LUT File";

/* Trilinear weights of the three-channel family: 4096 entries of 8 int32,
 * corners (1,1,1) (1,1,0) (1,0,1) (0,1,1) (1,0,0) (0,1,0) (0,0,1) (0,0,0). */
int32_t *MakeTrilinearWeights()
{
    int32_t *w = static_cast<int32_t *>(malloc(sizeof(int32_t) * 4096 * 8));
    if (!w)
        return nullptr;
    static const int kCorner[8][3] = {{1, 1, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1},
                                      {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
    // The entry index is fr x 256 + fg x 16 + fb, with fractions 0..15. Each weight is the product
    // over the three axes of f or 16 - f, so an entry's eight weights sum to 4096. For example, at
    // (4, 0, 8), corners (1,0,1) and (1,0,0) get 4 x 16 x 8 = 512, corners (0,0,1) and (0,0,0) get
    // 12 x 16 x 8 = 1536, and the rest get 0.
    for (int fr = 0; fr < 16; ++fr)
        for (int fg = 0; fg < 16; ++fg)
            for (int fb = 0; fb < 16; ++fb) {
                int32_t *e = w + 8 * (fr * 256 + fg * 16 + fb);
                const int f[3] = {fr, fg, fb};
                for (int c = 0; c < 8; ++c) {
                    int32_t p = 1;
                    for (int a = 0; a < 3; ++a)
                        p *= kCorner[c][a] ? f[a] : 16 - f[a];
                    e[c] = p;
                }
            }
    return w;
}

// The common failure exit closes the file and frees the handle and its buffers. Fields never set
// are null because the handle comes from calloc. It stores code in err when err is given and
// returns XV_INVALID_LUT.
XV_LUT_HANDLE Fail(int *err, int code, _XV_LUT_PARAM *lut, FILE *f)
{
    if (f)
        fclose(f);
    if (lut) {
        free(lut->pTable);
        free(lut->pWeights);
        free(lut);
    }
    if (err)
        *err = code;
    return XV_INVALID_LUT;
}

/* Ink tables hold at most full ink: the calibration tables are indexed with
 * these values, so a larger one in a file is saturated, never passed on. */
void SaturateInk(uint16_t *v, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (v[i] > XV_INK_FULL)
            v[i] = XV_INK_FULL;
}

} // namespace

int XVLutIsValid(const _XV_LUT_PARAM *lut)
{
    // The XV_INVALID_LUT sentinel that failed opens return counts as invalid, as does a handle
    // without a table.
    return lut != nullptr && lut != XV_INVALID_LUT && lut->pTable != nullptr;
}

int XVLutChannels(const _XV_LUT_PARAM *lut)
{
    // Five channels take precedence. A handle with neither flag, as OpenXVLutParam makes, counts
    // as three. lut must not be null.
    return lut->bFiveChannel ? 5 : lut->bFourChannel ? 4 : 3;
}

XV_LUT_HANDLE OpenXVLutParam_OutCMYKW(const char *path, int8_t white, int8_t colourOff, int *err)
{
    if (err)
        *err = 0;
    FILE *f = ztfile::OpenRegularStream(path);
    if (!f)
        return Fail(err, XV_ERR_LUT_OPEN, nullptr, nullptr);
    XV_FILE_HEADER h;
    // Header kind 3 marks a five-channel (white) file and kind 2 a four-channel one; a mismatch is
    // a header error.
    int kind = white ? 3 : 2;
    if (XVReadFileHeader(f, &h) != 0 || !XVHeaderHasMagic(&h, kLutMagic) || h.kind != kind)
        return Fail(err, XV_ERR_LUT_HEADER, nullptr, f);
    auto *lut = static_cast<_XV_LUT_PARAM *>(calloc(1, sizeof(_XV_LUT_PARAM)));
    if (!lut)
        return Fail(err, XV_ERR_LUT_OPEN, nullptr, f);
    // The file holds XV_LUT_POINTS grid points of 4 or 5 little-endian 16-bit values each,
    // point-major, which is the layout the line lookup reads.
    size_t n = size_t(XV_LUT_POINTS) * (white ? 5 : 4);
    lut->pTable = malloc(n * sizeof(uint16_t));
    if (!lut->pTable)
        return Fail(err, XV_ERR_LUT_OPEN, lut, f);
    if (XVReadU16LE(f, static_cast<uint16_t *>(lut->pTable), n) != 0)
        return Fail(err, XV_ERR_LUT_SHORT, lut, f);
    fclose(f);
    // Saturating after the read means every stored ink value is at most full ink, which keeps the
    // line lookup's sums in their exact range.
    SaturateInk(static_cast<uint16_t *>(lut->pTable), n);
    lut->iBits = h.bits;
    if (white) {
        lut->bFiveChannel = 1;
        // colourOff is kept only for five-channel tables.
        lut->bColorOff = colourOff ? 1 : 0;
    } else {
        lut->bFourChannel = 1;
    }
    return lut;
}

XV_LUT_HANDLE OpenXVLutParam(const char *path, int8_t makeWeights, int *err)
{
    if (err)
        *err = 0;
    FILE *f = ztfile::OpenRegularStream(path);
    if (!f)
        return Fail(err, XV_ERR_LUT_OPEN, nullptr, nullptr);
    XV_FILE_HEADER h;
    if (XVReadFileHeader(f, &h) != 0 || !XVHeaderHasMagic(&h, kLutMagic) || h.kind != 1)
        return Fail(err, XV_ERR_LUT_HEADER, nullptr, f);
    auto *lut = static_cast<_XV_LUT_PARAM *>(calloc(1, sizeof(_XV_LUT_PARAM)));
    if (!lut)
        return Fail(err, XV_ERR_LUT_OPEN, nullptr, f);
    size_t n = size_t(XV_LUT_POINTS) * 3;
    // 8-bit tables are read raw as bytes; any other bit depth is read as 16-bit little-endian
    // values. RGB tables are not saturated.
    bool bytes = h.bits == 8;
    lut->pTable = malloc(n * (bytes ? 1 : 2));
    if (!lut->pTable)
        return Fail(err, XV_ERR_LUT_OPEN, lut, f);
    bool ok = bytes ? fread(lut->pTable, 1, n, f) == n : XVReadU16LE(f, static_cast<uint16_t *>(lut->pTable), n) == 0;
    if (!ok)
        return Fail(err, XV_ERR_LUT_SHORT, lut, f);
    fclose(f);
    lut->iBits = h.bits;
    // The file is already closed here, so the failure passes no stream.
    if (makeWeights && !(lut->pWeights = MakeTrilinearWeights()))
        return Fail(err, XV_ERR_LUT_OPEN, lut, nullptr);
    return lut;
}

XV_LUT_HANDLE OpenXVLutParam_RGB8toCMYK16(uint16_t **planes, int8_t five, int *err)
{
    if (err)
        *err = 0;
    int channels = five ? 5 : 4;
    // Every plane up to the channel count must exist; a null planes array fails on the first
    // check.
    for (int c = 0; c < channels; ++c)
        if (!planes || !planes[c])
            return Fail(err, XV_ERR_LUT_OPEN, nullptr, nullptr);
    auto *lut = static_cast<_XV_LUT_PARAM *>(calloc(1, sizeof(_XV_LUT_PARAM)));
    if (!lut)
        return Fail(err, XV_ERR_LUT_OPEN, nullptr, nullptr);
    auto *t = static_cast<uint16_t *>(malloc(sizeof(uint16_t) * XV_LUT_POINTS * channels));
    if (!t)
        return Fail(err, XV_ERR_LUT_OPEN, lut, nullptr);
    // Each plane holds XV_LUT_POINTS values. They are interleaved into the point-major layout and
    // clamped to full ink, as file tables are.
    for (int p = 0; p < XV_LUT_POINTS; ++p)
        for (int c = 0; c < channels; ++c)
            t[p * channels + c] = planes[c][p] > XV_INK_FULL ? XV_INK_FULL : planes[c][p];
    lut->pTable = t;
    lut->iBits = 16;
    lut->bFromPlanes = 1;
    if (five)
        lut->bFiveChannel = 1;
    else
        lut->bFourChannel = 1;
    return lut;
}

int CloseXVLutParam(XV_LUT_HANDLE lut)
{
    // Null and the failure sentinel are rejected with an error. Any other handle is freed and must
    // not be used again.
    if (!lut || lut == XV_INVALID_LUT)
        return XV_ERR_LUT_CLOSE;
    free(lut->pTable);
    free(lut->pWeights);
    free(lut);
    return 0;
}

// Table selection, widening into the working form, and the tetrahedral
// interpolation of a working table.
#include "GridTable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <new>

#include "Tintsheet.h"

namespace tintsheet {

// Each slot is owned here and freed at unload; a slot stays null until built.
uint16_t *ptable_sRGB = nullptr;
uint16_t *ptable_MacDisplay = nullptr;
uint16_t *ptable_DisplayP3 = nullptr;
uint16_t *ptable_s = nullptr;

namespace {

// Runs when the library is unloaded, freeing every slot and nulling it.
__attribute__((destructor)) void ReleaseSlots()
{
    for (uint16_t **slot : {&ptable_sRGB, &ptable_MacDisplay, &ptable_DisplayP3, &ptable_s}) {
        delete[] * slot;
        *slot = nullptr;
    }
}

// Staged as bytes with each node rotated from (pad, L, a, b) to
// (L, a, b, pad), then widened. A null source stages zero bytes.
int Build(const unsigned char *source, uint16_t **slot)
{
    // Value-initialised so that a null source leaves zeros; if this allocation fails, *slot is
    // left as it was.
    unsigned char *staging = new (std::nothrow) unsigned char[kTableBytes]();
    if (!staging)
        return kTintsheetNoStaging;
    if (source) {
        // Steps one four-byte node at a time; 19652 bytes is 17 × 17 × 17 nodes of 4.
        for (int i = 0; i < kTableBytes; i += kNodeValues) {
            staging[i] = source[i + 1];
            staging[i + 1] = source[i + 2];
            staging[i + 2] = source[i + 3];
            staging[i + 3] = source[i];
        }
    }
    *slot = new (std::nothrow) uint16_t[kTableElements]();
    // nothrow new has already left *slot null here, so callers see no table.
    if (!*slot) {
        delete[] staging;
        return kTintsheetNoTable;
    }
    // Each byte becomes one 16-bit element with no rescaling; Hokan_sankakusui widens values to 10
    // bits as it reads them.
    for (int i = 0; i < kTableElements; ++i)
        (*slot)[i] = staging[i];
    delete[] staging;
    return kTintsheetOk;
}

// With garment set, whiteMode picks the CO or WC table; without it, whiteMode is ignored. With
// hvEdition, tone 0 picks a _Vi table and tone 1 a _Na table.
const unsigned char *PrinterSource(int whiteMode, bool hvEdition, int tone, bool garment)
{
    if (garment) {
        if (!hvEdition)
            return whiteMode == 0 ? ZTQ_CO : ZTQ_WC;
        if (tone == 0)
            return whiteMode == 0 ? ZTQ_CO_HV_Vi : ZTQ_WC_HV_Vi;
        if (tone == 1)
            return whiteMode == 0 ? ZTQ_CO_HV_Na : ZTQ_WC_HV_Na;
        // A tone other than 0 or 1 has no table here.
        return nullptr;
    }
    if (!hvEdition)
        return ZTQ_DTF_R2R_WC;
    if (tone == 0)
        return ZTQ_DTF_R2R_HV_WC_Vi;
    if (tone == 1)
        return ZTQ_DTF_R2R_HV_WC_Na;
    return nullptr;
}

// Two plane normals per tetrahedron (A..F); row 2k + 1 gives the first
// middle corner's difference, row 2k the second's.
constexpr signed char kPlaneNormals[12][5] = {
    {1, -1, 0, 1, 2}, {1, 0, -1, 1, 2}, {0, 1, -1, 1, 2}, {1, 0, -1, 1, 2}, {0, 1, -1, 1, 2}, {1, -1, 0, 1, 2},
    {1, 0, -1, 1, 2}, {1, -1, 0, 1, 2}, {1, 0, -1, 1, 2}, {0, 1, -1, 1, 2}, {1, -1, 0, 1, 2}, {0, 1, -1, 1, 2},
};

// Corners (as red, green, blue offsets) of each tetrahedron's path from
// 000 to 111: the first and second middle corner.
constexpr int kMiddleCorners[6][2][3] = {
    {{0, 0, 1}, {1, 0, 1}}, {{1, 0, 0}, {1, 0, 1}}, {{1, 0, 0}, {1, 1, 0}},
    {{0, 1, 0}, {1, 1, 0}}, {{0, 1, 0}, {0, 1, 1}}, {{0, 0, 1}, {0, 1, 1}},
};

// Orders the three fractions to pick one of six tetrahedra. For example, fB > fR > fG gives 0,
// whose path runs 000, 001, 101, 111. Equal fractions fall through to the later cases.
int Tetrahedron(int fR, int fG, int fB)
{
    if (fR > fG) {
        if (fB > fR)
            return 0;
        if (fB > fG)
            return 1;
        return 2;
    }
    if (fR > fB)
        return 3;
    if (fG > fB)
        return 4;
    return 5;
}

// 181 / √2 is about 128, so this is about 128 |d| / 3, the same units as w000 and w111.
int MiddleWeight(int d)
{
    return static_cast<int>(181.0 * std::abs(d) / 1.41421356 / 3.0);
}

} // namespace

uint16_t **DisplaySlot(int displayProfile)
{
    switch (displayProfile) {
    case 0:
        return &ptable_sRGB;
    case 1:
        return &ptable_MacDisplay;
    case 2:
        return &ptable_DisplayP3;
    default:
        return nullptr;
    }
}

void ReadThroughTable(uint16_t *table, int red, int green, int blue, int bytes[3])
{
    // Only the low byte of each channel is kept, so 256 reads as 0.
    uint16_t rgb[4] = {static_cast<uint16_t>(red & 255), static_cast<uint16_t>(green & 255),
                       static_cast<uint16_t>(blue & 255), 0};
    double out[4];
    Hokan_sankakusui(rgb, out, kNodeValues, kGridPoints, table);
    if (rgb[0] == 255 && rgb[1] == 255 && rgb[2] == 255)
        out[0] = out[1] = out[2] = out[3] = 0;
    for (int k = 0; k < 3; ++k)
        bytes[k] = static_cast<int>(out[k] / 1023.0 * 255.0);
}

} // namespace tintsheet

using namespace tintsheet;

extern "C" int Calc17GridTable(int whiteMode, bool hvEdition, int tone, bool garment)
{
    // The printer table is always discarded first, so a bad whiteMode or a failed build leaves
    // ptable_s null.
    delete[] ptable_s;
    ptable_s = nullptr;
    if (whiteMode != 0 && whiteMode != 1)
        return kTintsheetBadParameter;
    return Build(PrinterSource(whiteMode, hvEdition, tone, garment), &ptable_s);
}

int Calc17GridTableIn(int displayProfile)
{
    static const unsigned char *const kSources[3] = {sRGB, MacDiplay, DisplayP3};
    uint16_t **slot = DisplaySlot(displayProfile);
    // An existing table is kept, so each profile is built at most once until unload. A profile
    // outside 0..2 reports success without building anything.
    if (!slot || *slot)
        return kTintsheetOk;
    return Build(kSources[displayProfile], slot);
}

int Hokan_sankakusui(uint16_t *rgb, double *out, int channels, int gridPoints, uint16_t *table)
{
    // Nodes of any other width would be read past the table's end.
    if (gridPoints != kGridPoints || channels != kNodeValues || !rgb || !out || !table)
        return -1;
    // Node (iR, iG, iB) starts at element ((iR × 17 + iG) × 17 + iB) × 4.
    constexpr int nodeStride = kNodeValues, greenStride = kGridPoints * kNodeValues,
                  redStride = kGridPoints * kGridPoints * kNodeValues;
    int index[3], frac[3];
    bool onNode = true;
    for (int c = 0; c < 3; ++c) {
        const int v = rgb[c];
        // The high nibble picks the cell and the low nibble the fraction; 255 is treated as cell
        // 15 with fraction 16, so it reaches node 16.
        index[c] = (v >> 4) & 15;
        frac[c] = v & 15;
        if (v == 255)
            frac[c] = 16;
        if (frac[c] != 0 && v != 255)
            onNode = false;
    }
    // A point with every channel a multiple of 16, or 255, is read straight from its node.
    if (onNode) {
        auto nodeIndex = [](int i, int f) { return f == 16 ? 16 : i; };
        const uint16_t *e = table + nodeIndex(index[0], frac[0]) * redStride +
                            nodeIndex(index[1], frac[1]) * greenStride + nodeIndex(index[2], frac[2]) * nodeStride;
        for (int k = 0; k < 4; ++k)
            out[k] = (e[k] << 2) | ((e[k] >> 6) & 3);
        return 0;
    }
    const int fR = frac[0], fG = frac[1], fB = frac[2];
    const int t = Tetrahedron(fR, fG, fB);
    const signed char *n1 = kPlaneNormals[2 * t + 1], *n2 = kPlaneNormals[2 * t];
    const int w1 = MiddleWeight(n1[0] * fR + n1[1] * fG + n1[2] * fB);
    const int w2 = MiddleWeight(n2[0] * fR + n2[1] * fG + n2[2] * fB);
    const int sorted[3] = {std::min({fR, fG, fB}), 0, std::max({fR, fG, fB})};
    // Weights are barycentric in units of 128/3. The outer corners take 16 minus the largest
    // fraction and the smallest fraction, and the middle corners take the two fraction
    // differences; the total is about 128 × 16 / 3 = 682. Dividing by 170 yields about four times
    // the blend, the same 10-bit scale as a node read. For (8, 0, 0): tetrahedron 2, w000 = 341,
    // w1 = 341, w2 = 0, w111 = 0, so out is about 2.006 × (node 000 + node 100).
    const int w000 = 128 * (16 - sorted[2]) / 3;
    const int w111 = 128 * sorted[0] / 3;
    const uint16_t *base = table + index[0] * redStride + index[1] * greenStride + index[2] * nodeStride;
    auto corner = [&](const int *o) { return base + o[0] * redStride + o[1] * greenStride + o[2] * nodeStride; };
    const uint16_t *e000 = base, *e1 = corner(kMiddleCorners[t][0]), *e2 = corner(kMiddleCorners[t][1]),
                   *e111 = base + redStride + greenStride + nodeStride;
    for (int k = 0; k < 4; ++k)
        out[k] = (w000 * e000[k] + w1 * e1[k] + w2 * e2[k] + w111 * e111[k]) / 170;
    return 0;
}

/*
 * Fades the ink of an image line by a trans-file mask, one mask byte per pixel, where mask byte i
 * acts on plane sample start + i. Colour planes 0 to 3 are scaled linearly by the mask value, and
 * white plane 4 is scaled along the wConvTable curve. Each applier returns 0, also when planes or
 * mask is null, and leaves any pixel whose mask is 255 as it was.
 */
#include "XVTransFile.h"

// White kept under a faded pixel: no white below mask value 6, full white at
// 255, a smooth curve between.
const uint16_t wConvTable[256] = {
    0,     0,     0,     0,     0,     0,     100,   117,   133,   149,   165,   181,   197,   212,   227,   242,
    256,   271,   285,   299,   313,   327,   341,   356,   371,   386,   402,   418,   435,   454,   473,   493,
    513,   536,   559,   584,   610,   637,   665,   695,   726,   759,   793,   828,   865,   903,   943,   985,
    1027,  1073,  1118,  1167,  1215,  1267,  1320,  1375,  1431,  1491,  1550,  1611,  1676,  1740,  1808,  1877,
    1948,  2021,  2095,  2171,  2248,  2330,  2411,  2496,  2582,  2671,  2757,  2852,  2945,  3040,  3137,  3238,
    3338,  3443,  3549,  3658,  3768,  3879,  3993,  4111,  4228,  4350,  4474,  4600,  4727,  4857,  4988,  5120,
    5259,  5395,  5537,  5681,  5827,  5975,  6124,  6280,  6433,  6592,  6754,  6917,  7082,  7249,  7417,  7593,
    7770,  7944,  8125,  8308,  8499,  8685,  8874,  9070,  9268,  9467,  9669,  9873,  10078, 10291, 10506, 10723,
    10942, 11163, 11386, 11617, 11844, 12079, 12316, 12554, 12795, 13044, 13295, 13542, 13797, 14054, 14320, 14581,
    14851, 15123, 15397, 15673, 15951, 16237, 16526, 16817, 17111, 17406, 17703, 18009, 18318, 18628, 18941, 19263,
    19579, 19905, 20234, 20564, 20896, 21238, 21583, 21929, 22277, 22628, 22988, 23350, 23707, 24081, 24450, 24820,
    25201, 25584, 25969, 26364, 26753, 27152, 27553, 27957, 28370, 28778, 29195, 29615, 30037, 30461, 30895, 31331,
    31770, 32210, 32661, 33105, 33560, 34016, 34475, 34944, 35406, 35879, 36354, 36831, 37319, 37799, 38290, 38783,
    39277, 39783, 40281, 40790, 41300, 41812, 42326, 42851, 43367, 43895, 44424, 44955, 45487, 46030, 46565, 47110,
    47657, 48206, 48755, 49315, 49867, 50430, 50984, 51549, 52114, 52681, 53259, 53828, 54397, 54977, 55548, 56130,
    56713, 57296, 57880, 58464, 59049, 59634, 60220, 60806, 61392, 61989, 62576, 63164, 63761, 64349, 64947, 65535,
};

namespace {

// Linear fade: m of 255 keeps v and 0 clears it. For example, v 1000 and m 128 give 128000 / 255 =
// 501, truncated. The product is unsigned 32-bit and at most 65535 * 255.
inline uint16_t Fade(uint16_t v, uint32_t m)
{
    return static_cast<uint16_t>(v * m / 255u);
}

// Scales white by the table factor over 65535, with the product taken in 64 bits. Mask 255 has
// factor 65535 and returns w unchanged; mask values below 6 give 0.
inline uint16_t FadeWhite(uint16_t w, uint8_t m)
{
    return static_cast<uint16_t>(static_cast<uint64_t>(wConvTable[m]) * w / 65535u);
}

} // namespace

int32_t XVApplyTransFileCMYKW(uint16_t **planes, const uint8_t *mask, int32_t count, int32_t start)
{
    if (!planes || !mask)
        return 0;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t m = mask[i];
        // Mask 255 would leave every plane unchanged, so the pixel is skipped instead of computed.
        if (m == 255)
            continue;
        const int32_t p = start + i;
        for (int c = 0; c < 4; ++c)
            planes[c][p] = Fade(planes[c][p], m);
        planes[4][p] = FadeWhite(planes[4][p], m);
    }
    return 0;
}

int32_t XVApplyTransFileCMYK(uint16_t **planes, const uint8_t *mask, int32_t count, int32_t start)
{
    if (!planes || !mask)
        return 0;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t m = mask[i];
        if (m == 255)
            continue;
        const int32_t p = start + i;
        for (int c = 0; c < 4; ++c)
            planes[c][p] = Fade(planes[c][p], m);
    }
    return 0;
}

int32_t XVApplyTransFileW(uint16_t **planes, const uint8_t *mask, int32_t count, int32_t start)
{
    if (!planes || !mask)
        return 0;
    // There is no 255 shortcut here, because FadeWhite already returns w unchanged for mask 255.
    for (int32_t i = 0; i < count; ++i)
        planes[4][start + i] = FadeWhite(planes[4][start + i], mask[i]);
    return 0;
}

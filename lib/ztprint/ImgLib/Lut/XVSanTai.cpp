/*
 * Builds, at compile time, the tetrahedral weight tables and the compact step tables the line
 * lookup reads from them. MakeSanTai fills one entry for every triple of sixteenth fractions,
 * holding the weights along the corner path and their sum as divisor. MakeSteps keeps only the
 * corners with weight, as grid offsets, and adds a rounded-up reciprocal of the divisor. The
 * static_asserts check grid points and the exactness of reciprocal division during compilation.
 * The weight tables are published both as one reference per blue fraction and as an array of 17
 * pointers, all aliasing kSanTai.
 */
#include "XVSanTai.h"

namespace {

/* W(k) for k sixteenths, close to k x 43690 / 16. */
constexpr uint16_t kW[17] = {0,     2730,  5461,  8192,  10922, 13653, 16384, 19114, 21845,
                             24576, 27306, 30037, 32768, 35498, 38229, 40960, 43690};

constexpr int Corner(int dR, int dG, int dB)
{
    // Gives an index 0..7 in the header's corner order, with red counting 4, blue 2 and green 1.
    return dR * 4 + dB * 2 + dG;
}

struct SanTaiSet {
    uint16_t t[17][XV_SANTAI_ENTRIES][9];
};

/* The corner path starts at (0,0,0) and sets the axes in descending order of
 * their fractions; its four corners get W(16-f1), W(f1-f2), W(f2-f3), W(f3). */
constexpr SanTaiSet MakeSanTai()
{
    SanTaiSet s{};
    for (int fB = 0; fB <= 16; ++fB)
        for (int fG = 0; fG <= 16; ++fG)
            for (int fR = 0; fR <= 16; ++fR) {
                int f[3] = {fR, fG, fB};
                int axis[3] = {0, 1, 2};
                // Sorts the axes by fraction, largest first. On a tie the corner between them gets
                // W(0) = 0, so the tie order never changes the weights.
                for (int i = 0; i < 3; ++i)
                    for (int j = i + 1; j < 3; ++j)
                        if (f[axis[j]] > f[axis[i]]) {
                            int t = axis[i];
                            axis[i] = axis[j];
                            axis[j] = t;
                        }
                int f1 = f[axis[0]], f2 = f[axis[1]], f3 = f[axis[2]];
                uint16_t *e = s.t[fB][fR + 17 * fG];
                int d[3] = {0, 0, 0};
                // For example, fR = 10, fG = 4, fB = 0 gives W(6) = 16384 at (0,0,0), W(6) = 16384
                // at (1,0,0), W(4) = 10922 at (1,1,0) and 0 at (1,1,1), with divisor 43690.
                // Because kW is rounded, a divisor can fall short: fractions 3, 2, 1 give 35498 +
                // 3 x 2730 = 43688.
                const uint16_t w[4] = {kW[16 - f1], kW[f1 - f2], kW[f2 - f3], kW[f3]};
                for (int step = 0; step < 4; ++step) {
                    if (step > 0)
                        d[axis[step - 1]] = 1;
                    // Each step turns on one more axis, so the path ends at (1,1,1); corners off
                    // the path keep the zero from s{}.
                    e[1 + Corner(d[0], d[1], d[2])] = w[step];
                }
                e[0] = uint16_t(w[0] + w[1] + w[2] + w[3]);
            }
    return s;
}

constexpr SanTaiSet kSanTai = MakeSanTai();

static_assert(kSanTai.t[0][0][0] == 43690 && kSanTai.t[0][0][1] == 43690, "grid point takes its corner");
static_assert(kSanTai.t[16][16 + 17 * 16][8] == 43690, "(16,16,16) takes corner (1,1,1)");

constexpr uint32_t Recip(uint32_t d)
{
    // Computes 2^45 / d rounded up, so that the product with a sum never falls below the true
    // quotient.
    return uint32_t(((uint64_t(1) << xv::kRecipShift) + d - 1) / d);
}

/* The reciprocal is exact when sum x (recip x d - 2^45) < 2^45 for every
 * sum below 2^28: the excess must stay under 2^17. */
constexpr bool RecipExact(uint32_t d)
{
    return uint64_t(Recip(d)) * d - (uint64_t(1) << xv::kRecipShift) < (uint64_t(1) << 17);
}
// Ink sums stay below 43690 x 4080 = 178255200, which is under 2^28.
static_assert(RecipExact(43688) && RecipExact(43689) && RecipExact(43690), "reciprocal division is exact");

struct StepSet {
    xv::SanTaiStep s[17 * XV_SANTAI_ENTRIES];
};

constexpr StepSet MakeSteps()
{
    StepSet out{};
    constexpr uint16_t kOff[8] = {0, 17, 1, 18, 289, 306, 290, 307}; /* corner order above */
    for (int fB = 0; fB <= 16; ++fB)
        for (int e = 0; e < XV_SANTAI_ENTRIES; ++e) {
            const uint16_t *t = kSanTai.t[fB][e];
            xv::SanTaiStep &st = out.s[fB * XV_SANTAI_ENTRIES + e];
            int n = 0;
            for (int c = 0; c < 8; ++c)
                if (t[1 + c] != 0 && n < 4) {
                    st.w[n] = t[1 + c];
                    st.off[n] = kOff[c];
                    ++n;
                }
            // Unused slots get weight 0 at offset 0, so the lookup can always sum four terms
            // without a branch.
            for (; n < 4; ++n) {
                st.w[n] = 0;
                st.off[n] = 0;
            }
            st.recip = Recip(t[0]);
        }
    return out;
}

constexpr StepSet kSteps = MakeSteps();

} // namespace

const uint16_t (&SanTaiTbl_B00)[XV_SANTAI_ENTRIES][9] = kSanTai.t[0];
const uint16_t (&SanTaiTbl_B01)[XV_SANTAI_ENTRIES][9] = kSanTai.t[1];
const uint16_t (&SanTaiTbl_B02)[XV_SANTAI_ENTRIES][9] = kSanTai.t[2];
const uint16_t (&SanTaiTbl_B03)[XV_SANTAI_ENTRIES][9] = kSanTai.t[3];
const uint16_t (&SanTaiTbl_B04)[XV_SANTAI_ENTRIES][9] = kSanTai.t[4];
const uint16_t (&SanTaiTbl_B05)[XV_SANTAI_ENTRIES][9] = kSanTai.t[5];
const uint16_t (&SanTaiTbl_B06)[XV_SANTAI_ENTRIES][9] = kSanTai.t[6];
const uint16_t (&SanTaiTbl_B07)[XV_SANTAI_ENTRIES][9] = kSanTai.t[7];
const uint16_t (&SanTaiTbl_B08)[XV_SANTAI_ENTRIES][9] = kSanTai.t[8];
const uint16_t (&SanTaiTbl_B09)[XV_SANTAI_ENTRIES][9] = kSanTai.t[9];
const uint16_t (&SanTaiTbl_B10)[XV_SANTAI_ENTRIES][9] = kSanTai.t[10];
const uint16_t (&SanTaiTbl_B11)[XV_SANTAI_ENTRIES][9] = kSanTai.t[11];
const uint16_t (&SanTaiTbl_B12)[XV_SANTAI_ENTRIES][9] = kSanTai.t[12];
const uint16_t (&SanTaiTbl_B13)[XV_SANTAI_ENTRIES][9] = kSanTai.t[13];
const uint16_t (&SanTaiTbl_B14)[XV_SANTAI_ENTRIES][9] = kSanTai.t[14];
const uint16_t (&SanTaiTbl_B15)[XV_SANTAI_ENTRIES][9] = kSanTai.t[15];
const uint16_t (&SanTaiTbl_B16)[XV_SANTAI_ENTRIES][9] = kSanTai.t[16];

const uint16_t (*const SanTaiTbl[17])[9] = {
    kSanTai.t[0],  kSanTai.t[1],  kSanTai.t[2],  kSanTai.t[3],  kSanTai.t[4],  kSanTai.t[5],
    kSanTai.t[6],  kSanTai.t[7],  kSanTai.t[8],  kSanTai.t[9],  kSanTai.t[10], kSanTai.t[11],
    kSanTai.t[12], kSanTai.t[13], kSanTai.t[14], kSanTai.t[15], kSanTai.t[16],
};

const xv::SanTaiStep *xv::SanTaiSteps()
{
    return kSteps.s;
}

/* Tetrahedral weights: SanTaiTbl_B00 .. SanTaiTbl_B16, one table per blue
 * fraction fB = 0..16, each of 289 entries indexed fR + 17 x fG. An entry is
 * the divisor, then the weights of the cube corners (dR, dG, dB) in the order
 * (0,0,0) (0,1,0) (0,0,1) (0,1,1) (1,0,0) (1,1,0) (1,0,1) (1,1,1). */
#ifndef XV_SANTAI_H
#define XV_SANTAI_H

#include <stdint.h>

#define XV_SANTAI_ENTRIES 289

#ifdef __cplusplus
extern const uint16_t (&SanTaiTbl_B00)[XV_SANTAI_ENTRIES][9];
extern const uint16_t (&SanTaiTbl_B01)[XV_SANTAI_ENTRIES][9];
extern const uint16_t (&SanTaiTbl_B02)[XV_SANTAI_ENTRIES][9];
extern const uint16_t (&SanTaiTbl_B03)[XV_SANTAI_ENTRIES][9];
extern const uint16_t (&SanTaiTbl_B04)[XV_SANTAI_ENTRIES][9];
extern const uint16_t (&SanTaiTbl_B05)[XV_SANTAI_ENTRIES][9];
extern const uint16_t (&SanTaiTbl_B06)[XV_SANTAI_ENTRIES][9];
extern const uint16_t (&SanTaiTbl_B07)[XV_SANTAI_ENTRIES][9];
extern const uint16_t (&SanTaiTbl_B08)[XV_SANTAI_ENTRIES][9];
extern const uint16_t (&SanTaiTbl_B09)[XV_SANTAI_ENTRIES][9];
extern const uint16_t (&SanTaiTbl_B10)[XV_SANTAI_ENTRIES][9];
extern const uint16_t (&SanTaiTbl_B11)[XV_SANTAI_ENTRIES][9];
extern const uint16_t (&SanTaiTbl_B12)[XV_SANTAI_ENTRIES][9];
extern const uint16_t (&SanTaiTbl_B13)[XV_SANTAI_ENTRIES][9];
extern const uint16_t (&SanTaiTbl_B14)[XV_SANTAI_ENTRIES][9];
extern const uint16_t (&SanTaiTbl_B15)[XV_SANTAI_ENTRIES][9];
extern const uint16_t (&SanTaiTbl_B16)[XV_SANTAI_ENTRIES][9];
/* The 17 tables by blue fraction. */
extern const uint16_t (*const SanTaiTbl[17])[9];

namespace xv {

/* The four corners of a weight entry that can carry weight, as grid offsets
 * (dR x 289 + dG x 17 + dB), with the reciprocal of the divisor: for sums
 * below 2^28, (sum x recip) >> 45 equals sum / divisor exactly. */
struct SanTaiStep {
    uint16_t w[4];
    uint16_t off[4];
    uint32_t recip;
};
constexpr int kRecipShift = 45;

/* Indexed fB x 289 + fG x 17 + fR. */
const SanTaiStep *SanTaiSteps();

/* Per-axis grid index and fraction of an 8-bit value: 255 is grid point 16. */
inline unsigned GridIndex(unsigned v)
{
    return v >> 4;
}
inline unsigned GridFraction(unsigned v)
{
    return (v & 15) + (v == 255);
}

} // namespace xv
#endif

#endif

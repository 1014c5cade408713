// Table-driven error diffusion: rows and phases, matrix orientations,
// modulation, the forced rule, table files, and a pixel-by-pixel model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "Errdiff_KQ13.h"
#include "Errdiff_KQ13Internal.h"
#include "halftone_test_util.h"

namespace {

// Closes the handle when the scope ends, so a test that stops early on a failed ASSERT still
// closes it.
struct Handle {
    _DEVDATA *d;
    explicit Handle(_DEVDATA *p) : d(p) {}
    ~Handle() { CloseErrdiff_KQ13v2(d); }
};

// Opens a handle from the built-in table, with no file path, for lines of `width` input pixels;
// `hr` sets the shift so that each input pixel covers `1 << hr` output pixels.
_DEVDATA *OpenBuiltIn(int width, int hr = 0)
{
    return static_cast<_DEVDATA *>(OpenErrdiff_KQ13v2(0, nullptr, RESOLUTION{0, 0}, uint8_t(hr), 0, width, 5, 0, nullptr));
}

// The algorithm written out pixel by pixel across the planes, as the method
// describes it; the writers run plane by plane and must agree.
struct Model {
    // outWidth is the output line length, width << hr.
    int hr, outWidth;
    // One error line per record, laid out like the writer's errline: three entries per output
    // pixel plus 12 spare. After every line the test compares all of it entry by entry.
    std::vector<int16_t> err[5];
    // Each record's eight parameters in the order T3 T2 T1 E3 E2 E1 TB EB, read as q[0..7] in
    // Line.
    int16_t P[5][8];
    int MO, MS, SH, SL;
    // Scan state, indexed by the control record passed to Line, so writers that share a control
    // record share one position. phase picks the row offsets, x and y wrap at 256, and the parity
    // of counter sets the direction.
    struct Pos {
        int phase = 0, x = 0, y = 0, counter = 0;
    } pos[5];

    // Seeds each error line from INITERR, repeating every 256 entries. Records 0..3 take INITERR
    // rows 3, 0, 1 and 2; record 4 takes every other value, so its entry 3 is INITERR[6]. Row 3
    // lies in the range 256..1023, which the table test asserts is all zero, so record 0 starts at
    // zero.
    Model(const _DEVDATA &d, int width, int hrIn) : hr(hrIn), outWidth(width << hrIn)
    {
        for (int r = 0; r < 5; ++r) {
            const _EDDATA &e = d.rec[r];
            int16_t p[8] = {e.T3, e.T2, e.T1, e.E3, e.E2, e.E1, e.TB, e.EB};
            std::copy(p, p + 8, P[r]);
            err[r].resize(3 * outWidth + 12);
            for (size_t i = 0; i < err[r].size(); ++i) {
                static const int row[5] = {3, 0, 1, 2, -1};
                err[r][i] = row[r] >= 0 ? INITERR[row[r] * 256 + i % 256] : INITERR[2 * (i % 256)];
            }
        }
        MO = d.mod.MO, MS = d.mod.MS, SH = d.mod.SH, SL = d.mod.SL;
    }

    // Reads the 256x256 matrix at index i (row i >> 8, column i & 255) in an orientation that
    // depends on the record. C and W mirror the columns, M mirrors the rows and Y reverses the
    // whole index. For example, i = 257 reads m[510] for C, m[254 * 256 + 1] for M and m[65278]
    // for Y.
    static int Matrix(const int16_t *m, int rec, int i)
    {
        int r = i >> 8, c = i & 255;
        switch (rec) {
        case KQ13_C:
        case KQ13_W:
            return m[r * 256 + 255 - c];
        case KQ13_M:
            return m[(255 - r) * 256 + c];
        case KQ13_Y:
            return m[65535 - i];
        default:
            return m[i];
        }
    }

    // records: which records; bits[r]: 1 or 2 bits for record r.
    void Line(std::vector<int> records, int ctl, const int *bits, uint16_t **src,
              std::vector<std::vector<int>> &levels, int width)
    {
        // Per-phase offsets A and B, the phase step and the base slot. EL adds 1, 1, -2, so the
        // phase runs 0, 1, 2, 0 and the bases run 6, 8, 7, as the phase test expects.
        static const int B0[3] = {1, -2, 1}, C0[3] = {2, -1, -1}, EL[3] = {1, 1, -2}, base6[3] = {6, 8, 7};
        Pos &ps = pos[ctl];
        const int ph = ps.phase, A = B0[ph], B = C0[ph];
        // The scan is serpentine: even lines run left to right, odd lines right to left.
        const bool fwd = ps.counter % 2 == 0;
        const int wout = width << hr;
        int cur[5];
        for (int r : records)
            cur[r] = base6[ph] + (fwd ? 0 : 3 * (wout - 1));
        // Every record starts at level 0, so records the writer does not fill stay zero.
        levels.assign(5, std::vector<int>(wout, 0));
        int x = ps.x;
        for (int n = 0; n < width; ++n) {
            int i = fwd ? n : width - 1 - n;
            for (int sub = 0; sub < (1 << hr); ++sub) {
                // On a reverse line the sub-pixels of an input pixel are reversed as well: with hr
                // 1 and i = 3, the forward order is p = 6, 7 and the reverse order is 7, 6.
                int p = fwd ? (i << hr) + sub : (i << hr) + (1 << hr) - 1 - sub;
                for (int r : records) {
                    // Values above 65280 are clamped first, so 65535 behaves exactly like full
                    // ink.
                    int v = std::min<int>(src[kKQ13Plane[r]][i], 65280);
                    // Scales to 0..1023, rounding halves up: 32640 gives 511.5 + 0.5 = 512, the
                    // same as BN_in1023.
                    int in = int(std::floor(v * 1023.0 / 65280 + 0.5));
                    // M1 and M2 share the row y and mirror the column: y = 2, x = 10 gives M1 =
                    // 522 and M2 = 512 + 245 = 757.
                    int M1 = 256 * ps.y + x, M2 = 256 * ps.y + 255 - x;
                    int t;
                    // If the modulation at M1 is below MS, the low branch shifts by SL and has no
                    // floor. Otherwise the offset is MO plus the value shifted by SH, and any
                    // result below 3 becomes 2. With MO 128 and SH 3, a modulation value of -256
                    // gives 128 - 32 + 2 = 98.
                    if (Matrix(BN_pm256, r, M1) < MS)
                        t = (Matrix(BN_pm256, r, M2) >> SL) + 2;
                    else {
                        t = MO + (Matrix(BN_pm256, r, M2) >> SH) + 2;
                        if (t < 3)
                            t = 2;
                    }
                    t = std::min(t, 255);
                    // The threshold offset is scaled by 4 to the 0..1023 range. Only a negative
                    // offset from the low branch can reach the two-bit floor.
                    int t4 = 4 * t;
                    if (bits[r] == 2 && t4 < 3)
                        t4 = 2;
                    auto E = [&](int k) { return int(err[r][cur[r] + k]); };
                    int back = fwd ? -1 : 1;
                    // The six neighbours have weights 1, 1, 1, 1, 2 and 2, which sum to 8. The sum
                    // is cut to 16 bits before the arithmetic shift, so s is the weighted mean
                    // rounded toward minus infinity.
                    int16_t sum = int16_t(E(A - 3) + E(B) + E(A + 3) + E(6 * back) + 2 * E(3 * back) + 2 * E(A));
                    int s = sum >> 3;
                    int c = int16_t(s + in), level = 0;
                    const int16_t *q = P[r];  // T3 T2 T1 E3 E2 E1 TB EB
                    // The threshold matrix only gates the forced rule. It may fire at thr <= 0 for
                    // two-bit records and at thr <= 1 for one-bit records.
                    int thr = Matrix(BN_p256, r, M1);
                    // Prints level 1 from a deep negative error. Below -(EB / 4) it drains EB;
                    // between that and -(EB / 16) it drains E1. With EB 388, integer division puts
                    // the cuts at -97 and -24.
                    auto forced = [&] {
                        if (c < -(q[7] / 4)) {
                            level = 1;
                            c = int16_t(c - q[7]);
                        } else if (c < -(q[7] / 16)) {
                            level = 1;
                            c = int16_t(c - q[5]);
                        }
                    };
                    // A zero input never prints. It nudges the error up by 1 and sheds EB once the
                    // error reaches TB + t4.
                    if (in == 0) {
                        c = int16_t(c + 1);
                        if (c >= q[6] + t4)
                            c = int16_t(c - q[7]);
                    } else {
                        // Two-bit records test the highest level first: T3 for level 3, then T2
                        // and T1, each draining its own E value.
                        if (bits[r] == 2) {
                            if (c >= q[0] + t4)
                                level = 3, c = int16_t(c - q[3]);
                            else if (c >= q[1] + t4)
                                level = 2, c = int16_t(c - q[4]);
                            else if (c >= q[2] + t4)
                                level = 1, c = int16_t(c - q[5]);
                            else if (thr <= 0)
                                forced();
                        } else {
                            if (c >= q[0] + t4)
                                level = 1, c = int16_t(c - q[3]);
                            else if (thr <= 1)
                                forced();
                        }
                        // After a nonzero input, the stored error never exceeds the input value,
                        // so it stays at or below 1023.
                        c = std::min(c, in);
                    }
                    // The new error overwrites the current pixel's slot, which later pixels and
                    // lines read as a neighbour.
                    err[r][cur[r]] = int16_t(c);
                    levels[r][p] = level;
                    cur[r] += fwd ? 3 : -3;
                }
                // x advances once per output pixel in the scan direction, so a forward line
                // followed by a reverse line of the same width brings it back.
                x = (x + (fwd ? 1 : -1)) & 255;
            }
        }
        ps.x = x;
        // y advances once per line and wraps at 256. The phase then steps by EL and the counter
        // flips the direction.
        ps.y = (ps.y + 1) & 255;
        ps.phase += EL[ph];
        ps.counter += 1;
    }
};

// Packs levels MSB first, 8 / bits per byte, rounding the byte count up. For bits 2 and p = 5, the
// level lands in byte 1 at shift 8 - 2 * 2 = 4.
std::vector<uint8_t> Pack(const std::vector<int> &levels, int bits)
{
    int perByte = 8 / bits;
    std::vector<uint8_t> out((levels.size() + perByte - 1) / perByte, 0);
    for (size_t p = 0; p < levels.size(); ++p)
        out[p / perByte] |= uint8_t(levels[p] << (8 - bits * (p % perByte + 1)));
    return out;
}

using Writer = void (*)(void *, uint16_t **, uint8_t **, int32_t);

// records lists the records a writer fills, control names the record whose position it advances,
// and bits gives each record's depth.
struct WriterCase {
    const char *name;
    Writer write;
    std::vector<int> records;
    int control;
    int bits[5];
};

// The v4v2 writer mixes two-bit records 0..3 with a one-bit record 4.
const WriterCase kWriters[] = {
    {"v2 CMYKW", WriteErrdiff_From_KQ13v2_InFF00_CMYKW, {0, 1, 2, 3, 4}, KQ13_K, {1, 1, 1, 1, 1}},
    {"v2 KC", WriteErrdiff_From_KQ13v2_InFF00_KC, {0, 1}, KQ13_K, {1, 1, 1, 1, 1}},
    {"v2 MY", WriteErrdiff_From_KQ13v2_InFF00_MY, {2, 3}, KQ13_M, {1, 1, 1, 1, 1}},
    {"v2 W", WriteErrdiff_From_KQ13v2_InFF00_W, {4}, KQ13_W, {1, 1, 1, 1, 1}},
    {"v4 CMYK", WriteErrdiff_From_KQ13v4_InFF00_CMYK, {0, 1, 2, 3}, KQ13_K, {2, 2, 2, 2, 2}},
    {"v4 KC", WriteErrdiff_From_KQ13v4_InFF00_KC, {0, 1}, KQ13_K, {2, 2, 2, 2, 2}},
    {"v4 W", WriteErrdiff_From_KQ13v4_InFF00_W, {4}, KQ13_W, {2, 2, 2, 2, 2}},
    {"v4v2 CMYKW", WriteErrdiff_From_KQ13v4v2_InFF00_CMYKW, {0, 1, 2, 3, 4}, KQ13_K, {2, 2, 2, 2, 1}},
};

}  // namespace

// Runs every writer against the model for seven consecutive lines, at both resolutions. Width 29
// leaves partial last bytes. Error lines are compared after each line, so state carried from line
// to line must match as well.
TEST(ErrdiffKQ13, WritersMatchThePixelModel)
{
    std::mt19937 rng(11);
    for (const WriterCase &wc : kWriters)
        for (int hr = 0; hr <= 1; ++hr)
            for (int width : {16, 29}) {
                SCOPED_TRACE(std::string(wc.name) + " hr " + std::to_string(hr) + " width " + std::to_string(width));
                // The 0x4500 table exercises all three levels.
                TempFolder folder;
                // Five record lines of eight values each, then a sixth line of MO, MS, SH and SL.
                folder.Write("ZTQ510_HR_CO.xvbh", "220,175,0,1023,682,341,0,205\n213,166,0,1023,682,341,0,205\n"
                                                   "211,160,0,1023,682,341,0,205\n208,158,0,1023,682,341,0,205\n"
                                                   "0,0,0,1023,1023,1023,0,388\n128,80,3,5\n");
                Handle h(OpenErrdiff_KQ13(0x4500, 0, nullptr, uint8_t(hr), width, (folder.path + "/").c_str()));
                ASSERT_NE(h.d, nullptr);
                Model model(*h.d, width, hr);
                for (int line = 0; line < 7; ++line) {
                    Planes16 in(5, width);
                    for (auto &plane : in.data)
                        for (auto &v : plane) {
                            // One input in eight is 0, one is exactly 65280 and one is 65535,
                            // which is clamped; the rest are uniform over 0..65280.
                            int kind = int(rng() % 8);
                            v = kind == 0 ? 0 : kind == 1 ? 65280 : kind == 2 ? 65535 : uint16_t(rng() % 65281);
                        }
                    // The buffer is oversized and filled with 0xEE; only the packed length the
                    // model produces is compared.
                    Planes8 out(5, 2 * width / 4 * (hr + 1) + 8, 0xEE);
                    wc.write(h.d, in.get(), out.get(), width);
                    std::vector<std::vector<int>> levels;
                    model.Line(wc.records, wc.control, wc.bits, in.get(), levels, width);
                    for (int r : wc.records) {
                        auto want = Pack(levels[r], wc.bits[r]);
                        std::vector<uint8_t> got(out.data[kKQ13Plane[r]].begin(),
                                                 out.data[kKQ13Plane[r]].begin() + want.size());
                        ASSERT_EQ(got, want) << "record " << r << " line " << line;
                        ASSERT_EQ(std::vector<int16_t>(h.d->errline[r], h.d->errline[r] + model.err[r].size()),
                                  model.err[r])
                            << "record " << r << " line " << line;
                    }
                }
            }
}

// Checks the phase and position bookkeeping of the K control record over six lines of constant
// input.
TEST(ErrdiffKQ13, RowsBasesAndDirectionsRunThroughThePhases)
{
    Handle h(OpenBuiltIn(16));
    ASSERT_NE(h.d, nullptr);
    Planes16 in(5, 16, 30000);
    Planes8 out(5, 8);
    // Expected state after each line: the bases, A and B follow the model's per-phase tables.
    const int bases[6] = {6, 8, 7, 6, 8, 7}, A[6] = {1, -2, 1, 1, -2, 1}, B[6] = {2, -1, -1, 2, -1, -1};
    for (int line = 0; line < 6; ++line) {
        EXPECT_EQ(h.d->rec[KQ13_K].counter % 2 == 0, line % 2 == 0);
        WriteErrdiff_From_KQ13v2_InFF00_KC(h.d, in.get(), out.get(), 16);
        EXPECT_EQ(h.d->rec[KQ13_K].base, bases[line]);
        EXPECT_EQ(h.d->rec[KQ13_K].A, A[line]);
        EXPECT_EQ(h.d->rec[KQ13_K].B, B[line]);
        // y counts lines from 0.
        EXPECT_EQ(h.d->rec[KQ13_K].y, line + 1);
    }
    // Forward then reverse: x walks out and back.
    EXPECT_EQ(h.d->rec[KQ13_K].x, 0);
    EXPECT_EQ(h.d->rec[KQ13_M].counter, 0) << "the MY writer keeps its own position";
    // A reset restarts the phases; x and y run on.
    WriteErrdiff_From_KQ13v2_InFF00_KC(h.d, in.get(), out.get(), 16);
    ResetErrdiff_KQ13v2(h.d);
    EXPECT_EQ(h.d->rec[KQ13_K].phase, 0);
    EXPECT_EQ(h.d->rec[KQ13_K].counter, 0);
    EXPECT_EQ(h.d->rec[KQ13_K].x, 16);
    EXPECT_EQ(h.d->rec[KQ13_K].y, 7);
}

// Checks the built-in table's values and that each record's threshold and modulation matrices use
// the same orientations as Model::Matrix. The sample indices include both corners and a row
// boundary at 256.
TEST(ErrdiffKQ13, BuiltInTableAndMatrixOrientations)
{
    Handle h(OpenBuiltIn(8));
    ASSERT_NE(h.d, nullptr);
    EXPECT_EQ(h.d->mod.MO, 128);
    EXPECT_EQ(h.d->mod.MS, 80);
    EXPECT_EQ(h.d->mod.SH, 3);
    EXPECT_EQ(h.d->mod.SL, 5);
    EXPECT_EQ(h.d->mode, 1);
    EXPECT_EQ(h.d->rec[KQ13_K].E3, 1023);
    EXPECT_EQ(h.d->rec[KQ13_W].EB, 388);
    for (int i : {0, 1, 255, 256, 4097, 40000, 65535}) {
        int r = i >> 8, c = i & 255;
        EXPECT_EQ(h.d->rec[KQ13_K].threshold[i], BN_p256[i]);
        EXPECT_EQ(h.d->rec[KQ13_C].threshold[i], BN_p256[r * 256 + 255 - c]);
        EXPECT_EQ(h.d->rec[KQ13_M].threshold[i], BN_p256[(255 - r) * 256 + c]);
        EXPECT_EQ(h.d->rec[KQ13_Y].threshold[i], BN_p256[65535 - i]);
        EXPECT_EQ(h.d->rec[KQ13_W].threshold[i], BN_p256[r * 256 + 255 - c]);
        EXPECT_EQ(h.d->rec[KQ13_Y].modulation[i], BN_pm256[65535 - i]);
        EXPECT_EQ(h.d->rec[KQ13_M].modulation[i], BN_pm256[(255 - r) * 256 + c]);
    }
    // Error lines start from the initial errors: C from row 0, W from every other value.
    EXPECT_EQ(h.d->errline[KQ13_C][5], INITERR[5]);
    // Record W takes every other value, so its entry 3 holds INITERR[6].
    EXPECT_EQ(h.d->errline[KQ13_W][3], INITERR[6]);
    // Record K starts from INITERR's zero rows.
    EXPECT_EQ(h.d->errline[KQ13_K][5], 0);
}

TEST(ErrdiffKQ13, ForcedRule)
{
    // Find a position whose threshold is 0 and put a deep negative error
    // around the pixel: a nonzero input then prints a forced dot.
    Handle h(OpenBuiltIn(1));
    ASSERT_NE(h.d, nullptr);
    int pos = -1;
    // A large t4 keeps the normal threshold out of reach of these small errors, so only the forced
    // rule can print.
    for (int i = 0; i < 65536 && pos < 0; ++i)
        if (h.d->rec[KQ13_W].threshold[i] == 0 && h.d->rec[KQ13_W].t4[i] > 100)
            pos = i;
    ASSERT_GE(pos, 0);
    struct Case {
        int16_t error;
        int dot;
        int16_t stored;
    } cases[] = {
        // EB 388: below -97 a dot drains EB, below -24 a dot drains E1 (1023), else nothing.
        {-200, 1, int16_t(-200 + 10 - 388)},
        {-50, 1, int16_t(-50 + 10 - 1023)},
        {-20, 0, -20 + 10},
    };
    for (const Case &c : cases) {
        // With x and y split from pos, M1 = 256 * y + x = pos. Phase 0 and counter 0 give a
        // forward line with base 6. The pixel's slot is then errline[6], and all six neighbours
        // fall in entries 0..14.
        h.d->rec[KQ13_W].x = pos & 255;
        h.d->rec[KQ13_W].y = pos >> 8;
        h.d->rec[KQ13_W].phase = 0;
        h.d->rec[KQ13_W].counter = 0;
        // Every neighbour holds the same error, so s equals that error and c = error + 10. For
        // example, -50 + 10 = -40 is below -24, so E1 is drained.
        std::fill(h.d->errline[KQ13_W], h.d->errline[KQ13_W] + 15, c.error);
        Planes16 in(5, 1, 640);  // 640 * 1023 / 65280 = 10
        Planes8 out(5, 1);
        WriteErrdiff_From_KQ13v2_InFF00_W(h.d, in.get(), out.get(), 1);
        // The single output pixel is bit 7 of byte 0 on plane 4.
        EXPECT_EQ(out.data[4][0] >> 7, c.dot) << c.error;
        EXPECT_EQ(h.d->errline[KQ13_W][6], c.stored) << c.error;
    }
}

// Over 40 lines, zero input sets no bit on any plane, while full and clamped-over input set at
// least 60 of 64 bits.
TEST(ErrdiffKQ13, ZeroNeverPrintsAndFullAlwaysScales)
{
    Handle h(OpenBuiltIn(64));
    ASSERT_NE(h.d, nullptr);
    Planes16 zero(5, 64, 0), full(5, 64, 65280), over(5, 64, 65535);
    for (int line = 0; line < 40; ++line) {
        Planes8 a(5, 8), b(5, 8), c(5, 8);
        WriteErrdiff_From_KQ13v2_InFF00_CMYKW(h.d, zero.get(), a.get(), 64);
        for (int p = 0; p < 5; ++p)
            ASSERT_EQ(CountOnes(a.data[p], 8), 0);
        WriteErrdiff_From_KQ13v2_InFF00_CMYKW(h.d, full.get(), b.get(), 64);
        // Values past the pipeline's range are taken as full ink.
        WriteErrdiff_From_KQ13v2_InFF00_CMYKW(h.d, over.get(), c.get(), 64);
        for (int p = 0; p < 5; ++p) {
            EXPECT_GE(CountOnes(b.data[p], 8), 60);
            EXPECT_GE(CountOnes(c.data[p], 8), 60);
        }
        // After a nonzero pixel the error never exceeds its input value (1023).
        for (int i = 0; i < 3 * 64 + 12; ++i)
            ASSERT_LE(h.d->errline[KQ13_K][i], 1023);
    }
}

// With hr 1, eight input pixels make 16 output pixels, which fill bytes 0 and 1. Byte 2 keeps its
// 0x77 fill, and x advances by the 16 output pixels.
TEST(ErrdiffKQ13, HighResolutionDoublesTheLine)
{
    Handle h(OpenBuiltIn(8, 1));
    ASSERT_NE(h.d, nullptr);
    EXPECT_EQ(h.d->outWidth, 16);
    Planes16 in(5, 8, 65280);
    Planes8 out(5, 4, 0x77);
    WriteErrdiff_From_KQ13v2_InFF00_W(h.d, in.get(), out.get(), 8);
    EXPECT_EQ(out.data[4][2], 0x77) << "16 output pixels fill two bytes";
    EXPECT_EQ(h.d->rec[KQ13_W].x, 16);
}

TEST(ErrdiffKQ13, TableFiles)
{
    TempFolder folder;
    std::string dir = folder.path + "/";
    // No file for the key: no handle, although the built-in table knows the key.
    EXPECT_EQ(OpenErrdiff_KQ13(0x4500, 0, nullptr, 0, 8, dir.c_str()), nullptr);
    EXPECT_EQ(OpenErrdiff_KQ13(0x4600, 1, nullptr, 0, 8, dir.c_str()), nullptr);

    // Records load in the order K, C, M, Y, W, one per line. The '#' line still takes M's slot and
    // leaves it zero, and W's 70000 is stored as int16_t.
    folder.Write("ZTQ510_HR_WCMYK.xvbh", "1,2,3,4,5,6,7,8\n11,12,13,14,15,16,17,18\n# magenta left alone\n"
                                         "31,32,33,34,35,36,37,38\n70000,-5,0,1023,1023,1023,0,388\n");
    Handle a(OpenErrdiff_KQ13(0x4600, 0, nullptr, 0, 8, dir.c_str()));
    ASSERT_NE(a.d, nullptr);
    EXPECT_EQ(a.d->rec[KQ13_K].T3, 1);
    EXPECT_EQ(a.d->rec[KQ13_K].EB, 8);
    EXPECT_EQ(a.d->rec[KQ13_C].T1, 13);
    EXPECT_EQ(a.d->rec[KQ13_M].T3, 0);
    EXPECT_EQ(a.d->rec[KQ13_M].EB, 0);
    EXPECT_EQ(a.d->rec[KQ13_Y].E1, 36);
    EXPECT_EQ(a.d->rec[KQ13_W].T3, int16_t(70000));  // cut to 16 bits
    EXPECT_EQ(a.d->mod.MO, 0);                       // no sixth line
    EXPECT_EQ(a.d->mod.SL, 0);

    // The caller's file, for a key without a file of its own; extreme shifts are harmless.
    std::string own = folder.Write("own.xvbh", "1,1,1,1,1,1,1,1\n\n:x\n\n\n5,-3,300,400\nignored\n");
    Handle b(OpenErrdiff_KQ13(0x300, 1, own.c_str(), 0, 8, dir.c_str()));
    ASSERT_NE(b.d, nullptr);
    EXPECT_EQ(b.d->rec[KQ13_K].E1, 1);
    EXPECT_EQ(b.d->rec[KQ13_C].E1, 0);
    EXPECT_EQ(b.d->mod.MO, 5);
    EXPECT_EQ(b.d->mod.MS, -3);
    EXPECT_EQ(b.d->mod.SH, uint8_t(300));
    EXPECT_EQ(b.d->mod.SL, uint8_t(400));
    Planes16 in(5, 8, 20000);
    Planes8 out(5, 2);
    // A line written with those extreme shifts must complete.
    WriteErrdiff_From_KQ13v4_InFF00_CMYKW(b.d, in.get(), out.get(), 8);

    // A caller's path without its NUL in 260 bytes names nothing.
    std::string longPath(300, 'a');
    EXPECT_EQ(OpenErrdiff_KQ13(0x300, 1, longPath.c_str(), 0, 8, dir.c_str()), nullptr);
    // A path that names no file also yields no handle.
    EXPECT_EQ(OpenErrdiff_KQ13(0x300, 1, (folder.path + "/missing.xvbh").c_str(), 0, 8, dir.c_str()), nullptr);
    // The built-in entries; a key outside them yields no handle.
    EXPECT_EQ(sethalftone(b.d, 0x4400), 1);
    EXPECT_EQ(b.d->rec[KQ13_Y].T2, 83);
    EXPECT_EQ(b.d->mod.SL, 5);
    EXPECT_EQ(sethalftone(b.d, 0x777), 0);
    EXPECT_EQ(OpenErrdiff_KQ13(0x777, 0, nullptr, 0, 8, dir.c_str()), nullptr);
}

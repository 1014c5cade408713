// Variable-coefficient and threshold-sequence error diffusion: generator
// start indices, scan directions, packing, the white writers, dot density.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <thread>

#include "ErrdiffFST.h"
#include "Errdiff_Norvalis.h"
#include "Errdiff_Variable.h"
#include "halftone_test_util.h"

namespace {

// Checks two error-diffusion families, Variable and Norvalis, which share one handle type with a
// record per plane. The Model class computes the same results on its own. For each plane it keeps
// two interleaved error rows in one buffer and swaps their offsets a and b after each line. It
// draws a threshold start index into THREOK from one of three generators: 0 for KY, 1 for CM and
// CMYK, and 2 for white. It also flips a direction flag after every line, and white runs the
// opposite way to colour for the same flag. The first test compares output bits and handle state
// with the model line by line. The others check packing, density, the multi-plane white writers,
// 16-bit banding and threading.
struct Family {
    const char *name;
    bool norvalis;
    void *(*open)(int32_t, int32_t, int32_t, LAYER_INFO *, uint8_t);
    void (*reset)(void *);
    void (*close)(void *);
    void (*ky)(void *, uint16_t **, uint8_t **, int32_t);
    void (*cm)(void *, uint16_t **, uint8_t **, int32_t);
    void (*cmyk)(void *, uint16_t **, uint8_t **, int32_t);
    void (*white)(void *, uint16_t **, uint8_t **, int32_t);
    void (*w800)(void *, uint16_t **, uint8_t **, int32_t);
    void (*tati)(void *, uint16_t **, uint8_t **, int32_t);
    // This writer takes 32-bit destination words, then a byte stride and a line count. The test
    // below passes 12 and 3.
    void (*in16)(void *, uint16_t **, uint32_t **, int32_t, int32_t, int32_t);
};

// Each test runs over both entries. The norvalis flag chooses which kernel the model runs.
const Family kFamilies[] = {
    {"Variable", false, OpenErrdiff_Variable, ResetErrdiff_Variable, CloseErrdiff_Variable,
     WriteErrdiff_From2_Variable_InFF00_KY, WriteErrdiff_From2_Variable_InFF00_CM,
     WriteErrdiff_From2_Variable_InFF00_CMYK, WriteErrdiff_From2_Variable_InFF00_WHITE,
     WriteErrdiff_From2_Variable_W800_InFF00, WriteErrdiff_From2_Variable_TatiW4_InFF00,
     WriteErrdiff_From2_Variable_In16bit},
    {"Norvalis", true, OpenErrdiff_Norvalis, ResetErrdiff_Norvalis, CloseErrdiff_Norvalis,
     WriteErrdiff_From2_Norvalis_InFF00_KY, WriteErrdiff_From2_Norvalis_InFF00_CM,
     WriteErrdiff_From2_Norvalis_InFF00_CMYK, WriteErrdiff_From2_Norvalis_InFF00_WHITE,
     WriteErrdiff_From2_Norvalis_W800_InFF00, WriteErrdiff_From2_Norvalis_TatiW4_InFF00,
     WriteErrdiff_From2_Norvalis_In16bit},
};

struct Handle {
    const Family &f;
    ErrdiffFSTHandle *h;
    // The third argument is 0 and the layer info is null. The last argument is the high-resolution
    // flag, and 1 doubles the output width.
    Handle(const Family &fam, int width, int planes, int hr)
        : f(fam), h(static_cast<ErrdiffFSTHandle *>(fam.open(width, planes, 0, nullptr, uint8_t(hr))))
    {}
    // Closing happens in the destructor, so it also runs when an ASSERT leaves the test early.
    ~Handle() { f.close(h); }
};

// The kernels written out from the method's description.
struct Model {
    bool norvalis;
    int hr;
    // Row a lives at offsets a + 2q and row b at b + 2q. The 16 spare slots keep L at q = 0 (index
    // 2) and at the last pixel (index at most 2 * wout + 5) inside the buffer.
    std::vector<int32_t> E[5];
    int a[5], b[5], dir[5], k[5];
    uint32_t gen[3] = {1, 1, 1};

    Model(bool nv, int width, int hrIn) : norvalis(nv), hr(hrIn)
    {
        for (int p = 0; p < 5; ++p) {
            E[p].resize(2 * (width << hr) + 16);
            for (size_t j = 0; j < E[p].size(); ++j)
                E[p][j] = INITERR[j % 256] * 65536;
            // a = 4 and b = 5 put the two rows on even and odd slots. dir = 1 means the next line
            // runs forward. k is the next INITERR entry used to reseed blank pixels.
            a[p] = 4, b[p] = 5, dir[p] = 1, k[p] = 0;
        }
    }

    int Start(int g)
    {
        // This is a linear congruential step that wraps modulo 2^32 in uint32_t. Bits 19 to 30
        // give a start index from 0 to 4095, which matches the 4096-entry wrap used in Line.
        gen[g] = gen[g] * 214013u + 2531011u;
        return int((gen[g] >> 19) & 4095);
    }

    std::vector<int> Line(int p, const uint16_t *src, int width, int j, bool fwd)
    {
        // At hr 1 each source sample feeds two output pixels through q >> hr.
        int wout = width << hr;
        std::vector<int> dots(wout);
        for (int n = 0; n < wout; ++n) {
            int q = fwd ? n : wout - 1 - n;
            int v = src[q >> hr];
            // L is the neighbour already done on this row: the left one going forward, the right
            // one going backward. U is the same position on the previous row. An error of 65536 is
            // one step of 1/255 of full ink.
            int32_t L = fwd ? E[p][a[p] + 2 * q - 2] : E[p][a[p] + 2 * q + 2], U = E[p][b[p] + 2 * q];
            int32_t c, e;
            int dot = 0;
            if (norvalis) {
                // Multiplying the sample by 256 turns 65280 into 0xFF0000, which is one full dot.
                c = v * 256 + ((L + U) >> 1);
                // Full ink always prints and does not use up a threshold index.
                if (v == 65280) {
                    dot = 1, e = c - 0xFF0000;
                } else {
                    int t = xvht::THREOK[j];
                    // In this kernel blank pixels also move the threshold index on.
                    j = (j + 1) % 4096;
                    if (v == 0) {
                        // A blank pixel throws away the gathered error and reseeds from INITERR. k
                        // carries on across lines and across calls.
                        e = INITERR[k[p]] * 65536;
                        k[p] = (k[p] + 1) % 256;
                    } else {
                        dot = c >= t * 65536;
                        e = dot ? c - 0xFF0000 : c;
                    }
                }
            } else {
                // The weight on L rises as the sample darkens toward 0. With L = 8 and U = 0, v =
                // 1000 gives 4, v = 100 gives 6 and v = 10 gives 7.
                int32_t pull = v > 512 ? (L + U) >> 1 : v >= 33 ? (3 * L + U) >> 2 : (7 * L + U) >> 3;
                c = pull + v * 256;
                if (v == 65280) {
                    dot = 1, e = c - 0xFF0000;
                } else if (v == 0) {
                    // A blank pixel uses no threshold index. Its error rises by 4 steps while it
                    // is below -3 steps, and otherwise drops by 149 steps.
                    e = c < -0x30000 ? c + 0x40000 : c - 0x950000;
                } else {
                    // Darker samples get higher thresholds. For example, v = 32000 adds 100 steps.
                    int t = (xvht::THREOK[j] + v / 320) * 65536;
                    j = (j + 1) % 4096;
                    dot = c >= t;
                    e = dot ? c - 0xFF0000 : c;
                }
            }
            // The stored error is read as L by the next pixel. After the swap, it is read as U by
            // the next line.
            E[p][a[p] + 2 * q] = e;
            dots[q] = dot;
        }
        // After the swap, the row just written becomes the previous row for the next line.
        std::swap(a[p], b[p]);
        return dots;
    }

    // A dispatch writer: planes in order, each with its own start index.
    std::vector<std::vector<int>> Writer(std::vector<int> planes, int g, bool white, uint16_t **src, int width)
    {
        std::vector<std::vector<int>> out(5);
        for (int p : planes) {
            // Each plane draws its own start index, so the planes of one writer take consecutive
            // values from the same generator in plane order.
            int j0 = Start(g);
            // The flag is read before it flips. A set flag means forward for colour and backward
            // for white.
            bool set = dir[p] != 0;
            dir[p] = !set;
            out[p] = Line(p, src[p], width, j0, white ? !set : set);
        }
        return out;
    }
};

std::vector<uint8_t> Pack(const std::vector<int> &dots)
{
    // Packing starts at the top bit and leaves zeros below the last dot. For example, 12 dots make
    // 0xFF followed by 0xF0.
    std::vector<uint8_t> out((dots.size() + 7) / 8, 0);
    for (size_t p = 0; p < dots.size(); ++p)
        out[p / 8] |= uint8_t(dots[p] << (7 - p % 8));
    return out;
}

} // namespace

TEST(ErrdiffFST, WritersMatchTheModel)
{
    std::mt19937 rng(3);
    /* Widths of no whole byte, of whole bytes only, and of both. */
    for (const int width : {1, 3, 8, 37})
        for (const Family &f : kFamilies)
            for (int hr = 0; hr <= 1; ++hr) {
                // The trace names the family, resolution and width in any failure inside this
                // scope.
                SCOPED_TRACE(std::string(f.name) + " hr " + std::to_string(hr) + " width " + std::to_string(width));
                Handle h(f, width, 5, hr);
                ASSERT_NE(h.h, nullptr);
                Model m(f.norvalis, width, hr);
                for (int line = 0; line < 9; ++line) {
                    Planes16 in(5, width);
                    for (auto &plane : in.data)
                        for (auto &v : plane) {
                            // One sample in six is blank and one in six is full ink, so every
                            // kernel branch runs.
                            int kind = int(rng() % 6);
                            v = kind == 0 ? 0 : kind == 1 ? 65280 : uint16_t(rng() % 65281);
                        }
                    const int bytes = ((width << hr) + 7) / 8;
                    // The two spare bytes filled with 0xEE catch any write past the line.
                    Planes8 out(5, bytes + 2, 0xEE);
                    std::vector<std::vector<int>> want;
                    // On every third line CMYK replaces KY and CM, so the model must keep the
                    // direction and generator state that the two paths share.
                    if (line % 3 == 2) {
                        f.cmyk(h.h, in.get(), out.get(), width);
                        want = m.Writer({0, 1, 2, 3}, 1, false, in.get(), width);
                    } else {
                        f.ky(h.h, in.get(), out.get(), width);
                        auto ky = m.Writer({0, 1}, 0, false, in.get(), width);
                        f.cm(h.h, in.get(), out.get(), width);
                        auto cm = m.Writer({2, 3}, 1, false, in.get(), width);
                        // Slot 4 is filled next by the white writer.
                        want = {ky[0], ky[1], cm[2], cm[3], {}};
                    }
                    f.white(h.h, in.get(), out.get(), width);
                    want[4] = m.Writer({4}, 2, true, in.get(), width)[4];
                    for (int p = 0; p < 5; ++p) {
                        ASSERT_EQ(std::vector<uint8_t>(out.data[p].begin(), out.data[p].begin() + bytes), Pack(want[p]))
                            << "plane " << p << " line " << line;
                        ASSERT_EQ(out.data[p][bytes], 0xEE) << "nothing past the line";
                        // Comparing the whole buffer checks its size n against the model's size
                        // and checks both interleaved rows.
                        ASSERT_EQ(std::vector<int32_t>(h.h->rec[p].buffer, h.h->rec[p].buffer + h.h->rec[p].n), m.E[p]);
                        ASSERT_EQ(h.h->rec[p].k, m.k[p]);
                    }
                }
            }
}

TEST(ErrdiffFST, FirstStartIndexAndDirections)
{
    // One step from 1: 1 * 214013 + 2531011 = 2745024, >> 19 = 5.
    Model m(true, 1, 0);
    EXPECT_EQ(m.Start(0), 5);
    for (const Family &f : kFamilies) {
        Handle h(f, 12, 5, 0);
        Planes16 in(5, 12, 0);
        Planes8 out(5, 2);
        for (int p = 0; p < 5; ++p)
            EXPECT_EQ(h.h->rec[p].direction, 1);
        f.ky(h.h, in.get(), out.get(), 12);
        f.white(h.h, in.get(), out.get(), 12);
        // Colour ran left to right (flag now clear), white right to left (also clear).
        EXPECT_EQ(h.h->rec[0].direction, 0);
        EXPECT_EQ(h.h->rec[1].direction, 0);
        EXPECT_EQ(h.h->rec[4].direction, 0);
        // Plane 2 belongs to CM, so KY and white leave its flag alone.
        EXPECT_EQ(h.h->rec[2].direction, 1);
        // Reset puts back the flag and the row offset a to their opening values.
        f.reset(h.h);
        EXPECT_EQ(h.h->rec[0].direction, 1);
        EXPECT_EQ(h.h->rec[0].a, 4);
    }
}

TEST(ErrdiffFST, BlankLinesReseedFromTheInitialErrors)
{
    Handle h(kFamilies[1], 300, 4, 0);
    Planes16 in(4, 300, 0);
    Planes8 out(4, 38, 0xFF);
    WriteErrdiff_From2_Norvalis_InFF00_KY(h.h, in.get(), out.get(), 300);
    EXPECT_EQ(CountOnes(out.data[0], 38), 0);
    // Each of the 300 blank pixels moved k once from 0, giving 300 mod 256 = 44.
    EXPECT_EQ(h.h->rec[0].k, 300 % 256);
    // The line ran left to right on row a = 4, then a and b swapped.
    for (int x = 0; x < 300; ++x)
        ASSERT_EQ(h.h->rec[0].buffer[4 + 2 * x], INITERR[x % 256] * 65536) << x;
    EXPECT_EQ(h.h->rec[0].a, 5);
}

TEST(ErrdiffFST, VariableBlankDrainAndFullInk)
{
    Handle h(kFamilies[0], 64, 4, 0);
    Planes16 full(4, 64, 65280), blank(4, 64, 0);
    Planes8 out(4, 8);
    for (int line = 0; line < 10; ++line) {
        // Full ink prints every pixel, whatever error has built up.
        WriteErrdiff_From2_Variable_InFF00_CMYK(h.h, full.get(), out.get(), 64);
        for (int p = 0; p < 4; ++p)
            ASSERT_EQ(CountOnes(out.data[p], 8), 64);
    }
    WriteErrdiff_From2_Variable_InFF00_CMYK(h.h, blank.get(), out.get(), 64);
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(CountOnes(out.data[p], 8), 0);
    // Behind blank pixels the error sits at -149 steps or climbs by 4.
    const errdiff_f_st_tag &r = h.h->rec[0];
    // After the swap, b points at the row just written.
    const int32_t *row = r.buffer + r.b; // the row just written
    for (int x = 8; x < 64; ++x)
        EXPECT_LT(row[2 * x], -0x30000 + 0x40000) << x;
}

TEST(ErrdiffFST, PartialBytesInBothDirections)
{
    for (const Family &f : kFamilies)
        for (int hr = 0; hr <= 1; ++hr) {
            Handle h(f, 12, 4, hr);
            Planes16 in(4, 12, 65280);
            // The second line runs backward, so both directions must fill the last partial byte
            // from the top.
            for (int line = 0; line < 2; ++line) {
                Planes8 out(4, 4, 0x5A);
                f.ky(h.h, in.get(), out.get(), 12);
                if (hr == 0) {
                    EXPECT_EQ(out.data[0][0], 0xFF);
                    // 12 dots fill one byte and the top half of the next. The byte after that
                    // keeps its 0x5A fill.
                    EXPECT_EQ(out.data[0][1], 0xF0);
                    EXPECT_EQ(out.data[0][2], 0x5A);
                } else {
                    // At hr 1 the 24 dots fill three bytes exactly.
                    EXPECT_EQ(out.data[0][2], 0xFF);
                    EXPECT_EQ(out.data[0][3], 0x5A) << "24 output pixels, 3 bytes";
                }
            }
        }
}

TEST(ErrdiffFST, FlatFieldsKeepTheirDensity)
{
    for (const Family &f : kFamilies)
        for (double level : {0.03, 0.2, 0.5, 0.8, 0.97}) {
            const int width = 256, lines = 96;
            Handle h(f, width, 5, 0);
            // For example, level 0.2 gives the sample 13056.
            Planes16 in(5, width, uint16_t(std::lround(level * 65280)));
            Planes8 out(5, 32);
            long dots[5] = {};
            for (int line = 0; line < lines; ++line) {
                f.ky(h.h, in.get(), out.get(), width);
                f.cm(h.h, in.get(), out.get(), width);
                f.white(h.h, in.get(), out.get(), width);
                if (line >= 16) // past the start-up from the initial errors
                    for (int p = 0; p < 5; ++p)
                        dots[p] += CountOnes(out.data[p], 32);
            }
            for (int p = 0; p < 5; ++p)
                EXPECT_NEAR(double(dots[p]) / (width * (lines - 16)), level, 0.015)
                    << f.name << " plane " << p << " level " << level;
        }
}

TEST(ErrdiffFST, WhiteOverTwoPlanes)
{
    for (const Family &f : kFamilies) {
        Handle h(f, 16, 5, 0);
        Planes16 in(5, 16);
        // The left half is half ink (32640) and the right half is full ink.
        for (int x = 0; x < 16; ++x)
            in.data[4][x] = x < 8 ? 32640 : 65280;
        // This writer fills planes 4 and 5, so six output planes are needed.
        Planes8 out(6, 2, 0x33);
        f.w800(h.h, in.get(), out.get(), 16);
        EXPECT_EQ(out.data[4][0], 0xFF) << f.name;
        EXPECT_EQ(out.data[4][1], 0xFF);
        // Half ink is expected to set plane 4 only, while full ink sets both planes.
        EXPECT_EQ(out.data[5][0], 0x00);
        EXPECT_EQ(out.data[5][1], 0xFF);
    }
}

TEST(ErrdiffFST, WhiteOverFourPlanesRotates)
{
    for (const Family &f : kFamilies) {
        Handle h(f, 64, 5, 0);
        // The level 9000 is light, so many pixels get a dot in just one plane.
        Planes16 in(5, 64, 9000);
        int previous = -1, singles = 0;
        for (int line = 0; line < 20; ++line) {
            // This writer spreads white over planes 4 to 7.
            Planes8 out(8, 8);
            // The flag is read before the call, so it tells whether this line runs forward. Only
            // forward lines are checked.
            bool forward = h.h->rec[4].direction != 0;
            f.tati(h.h, in.get(), out.get(), 64);
            if (!forward)
                continue;
            for (int x = 0; x < 64; ++x) {
                int planes = 0, which = -1;
                for (int w = 0; w < 4; ++w)
                    if (PixelAt(out.data[4 + w], x, 1)) {
                        ++planes;
                        which = w;
                    }
                if (planes != 1)
                    continue;
                if (previous >= 0) {
                    // Each pixel with a single dot must use the plane after the one used by the
                    // last such pixel, wrapping after plane 3.
                    ASSERT_EQ(which, (previous + 1) % 4) << f.name << " line " << line << " pixel " << x;
                }
                previous = which;
                ++singles;
            }
        }
        // Enough single-plane pixels are needed for the rotation check to mean anything.
        EXPECT_GT(singles, 20) << f.name;
    }
}

TEST(ErrdiffFST, SixteenBitBandsIntoWords)
{
    for (const Family &f : kFamilies) {
        Handle h(f, 40, 4, 0);
        // All four planes read the same 40-sample, three-line source.
        std::vector<uint16_t> src(40 * 3, 65535);
        // Forty dots need 5 bytes, written as two words. The third word of each 12-byte line must
        // stay 0x5A5A5A5A.
        std::vector<uint32_t> dst(3 * 3, 0x5A5A5A5A); // stride 12 bytes
        std::vector<uint16_t *> s(4, src.data());
        std::vector<uint32_t *> d(4, dst.data());
        f.in16(h.h, s.data(), d.data(), 40, 12, 3);
        auto *bytes = reinterpret_cast<const uint8_t *>(dst.data());
        for (int line = 0; line < 3; ++line) {
            const uint8_t *b = bytes + 12 * line;
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(b[i], 0xFF);
            // The padding bytes in the second word are cleared.
            EXPECT_EQ(b[5], 0);
            EXPECT_EQ(b[7], 0);
            EXPECT_EQ(b[8], 0x5A) << "two words per line";
        }
    }
}

TEST(ErrdiffFST, GroupWritersRunTogether)
{
    // The three group writers draw from their own generators and planes, so
    // running them at once gives what running them in turn gives.
    const int width = 500, lines = 40;
    Planes16 in(5, width);
    std::mt19937 rng(5);
    for (auto &plane : in.data)
        for (auto &v : plane)
            v = uint16_t(rng() % 65281);
    for (const Family &f : kFamilies) {
        std::vector<std::vector<uint8_t>> serial, parallel;
        for (int run = 0; run < 2; ++run) {
            Handle h(f, width, 5, 0);
            // Each line has its own output, and each group writes only its own planes, so the
            // threads never write the same bytes.
            std::vector<Planes8> outs(lines, Planes8(5, 63));
            auto group = [&](void (*w)(void *, uint16_t **, uint8_t **, int32_t)) {
                for (int line = 0; line < lines; ++line)
                    w(h.h, in.get(), outs[line].get(), width);
            };
            if (run == 0) {
                group(f.ky);
                group(f.cm);
                group(f.white);
            } else {
                // KY and CM run on their own threads while white runs on this one.
                std::thread a(group, f.ky), b(group, f.cm);
                group(f.white);
                a.join();
                b.join();
            }
            auto &into = run == 0 ? serial : parallel;
            for (auto &o : outs)
                for (auto &p : o.data)
                    into.push_back(p);
        }
        EXPECT_EQ(serial, parallel) << f.name;
    }
}

TEST(ErrdiffFST, TwoPagesAtOnceInOneProcess)
{
    // The family's generators are shared by its pages: two pages at once
    // interleave their start indices but each still prints its density.
    for (const Family &f : kFamilies) {
        const int width = 256, lines = 60;
        double density[2] = {};
        auto page = [&](int which) {
            Handle h(f, width, 5, 0);
            Planes16 in(5, width, uint16_t(which ? 13056 : 45696)); // 20 % and 70 %
            Planes8 out(5, 32);
            long dots = 0;
            for (int line = 0; line < lines; ++line) {
                f.ky(h.h, in.get(), out.get(), width);
                f.cm(h.h, in.get(), out.get(), width);
                f.white(h.h, in.get(), out.get(), width);
                if (line >= 10)
                    for (int p = 0; p < 5; ++p)
                        dots += CountOnes(out.data[p], 32);
            }
            // The density is averaged over five planes and the 50 lines after start-up.
            density[which] = double(dots) / (5.0 * width * (lines - 10));
        };
        // Each page opens its own handle but shares the family's generators with the other page.
        std::thread other(page, 1);
        page(0);
        other.join();
        EXPECT_NEAR(density[0], 0.7, 0.02) << f.name;
        EXPECT_NEAR(density[1], 0.2, 0.02) << f.name;
    }
}

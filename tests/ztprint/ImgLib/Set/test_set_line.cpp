/*
 * Tests line setting. A Setter opens a line-setting handle bound to one layer's writer.
 * XVSet_N_LineData takes one line of byte planes from a Line, applies the plane and dot-size masks
 * in place, counts dots, trims zero edges as AnalyzeOffset does, and sends each non-empty plane
 * raw or packed with PackBits or zlib, with line-number and compression-switch records around it.
 * XVSet_N_EmpryLineData sends an empty raster line only when no line was sent yet. Results are
 * checked by decoding the stream with ztstream::DecodePlanes and by reading per-plane dot counts
 * with XVGetDotNum.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <zlib.h>

#include "StreamJob.h"
#include "XVLineOrdering.h"
#include "XVSetNLine.h"

using ztstream::BE16;
using ztstream::BE32;
using Bytes = std::vector<uint8_t>;

namespace {

Bytes Same(size_t n, uint8_t b) { return Bytes(n, b); }
Bytes Cat(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// Bytes count up from `from` and wrap every 200 values, so no two neighbours are equal and
// PackBits keeps them literal.
Bytes Distinct(size_t n, uint8_t from = 1)
{
    Bytes v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t(from + i % 200);
    return v;
}

// Reference decoder: a header h from 0 to 127 copies the next h + 1 bytes, and a negative header
// repeats the next byte 1 - h times. So 0xFE (-2) gives 3 copies and 0x82 (-126) gives 127.
Bytes UnpackBits(const uint8_t *p, size_t n)
{
    Bytes out;
    for (size_t i = 0; i < n;) {
        int8_t h = int8_t(p[i++]);
        if (h >= 0) {
            out.insert(out.end(), p + i, p + i + h + 1);
            i += size_t(h) + 1;
        } else {
            out.insert(out.end(), size_t(1 - h), p[i++]);
        }
    }
    return out;
}

/* A byte line of `planes` planes, owned by the test. */
struct Line {
    _LINE_ORDERING_DATA *p;
    // One line of `planes` planes of size bytes each, owned by the test and freed on destruction.
    explicit Line(int32_t size, int32_t planes = 5) : p(XVAlloc_N_LineOrderingData(1, size, planes, 0)) {}
    ~Line() { XVFree_N_LineOrderingData(p, 1); }
    void Set(int plane, const Bytes &b) { std::memcpy(p->ppByteData[plane], b.data(), b.size()); }
    // Get returns iDataSize bytes of a plane, Set copies only b.size() bytes, and Clear resets the
    // line through the library.
    Bytes Get(int plane) const { return Bytes(p->ppByteData[plane], p->ppByteData[plane] + p->iDataSize); }
    void Clear() { XVReset_N_LineOrderingData(p, 1); }
};

struct Setter {
    _SET_NLINE_PARAM *s;
    Setter(_SENDCMD_PARAM *w, LAYER_INFO layer, int32_t bytes, BINARIZATION_TYPE type, COMPRESSION_TYPE comp,
           int32_t planeMask = 0, int32_t sizeMask = 0)
    {
        // rc starts non-zero so the check proves that open wrote 0. The 99 is the threshold
        // CompressionRatioAndSwitches measures.
        int32_t rc = 1;
        s = OpenXVSetNLineParam(layer, bytes, type, comp, 99, ZTWhiteDataOf(DefaultOutputInfo()), planeMask, sizeMask, w,
                                &rc);
        EXPECT_EQ(rc, 0);
    }
    ~Setter() { CloseXVSetNLineParam(s); }
};

using ztstream::Planes;

} // namespace

TEST(PackBits, Encodings)
{
    // The table shows that runs of three or more get a run header, pairs stay literal, runs stop
    // at 127 bytes and literals at 128. A remainder after a long run is coded on its own: 128
    // nines end in a one-byte literal (0x00, 9) and 129 in a two-byte run (0xFF, 9).
    struct Case {
        const char *what;
        Bytes in, out;
    } cases[] = {
        {"empty", {}, {}},
        {"one byte", {7}, {0, 7}},
        {"pair stays literal", {7, 7}, {1, 7, 7}},
        {"run of three", {7, 7, 7}, {0xFE, 7}},
        {"literal then run", {1, 2, 3, 3, 3}, {1, 1, 2, 0xFE, 3}},
        {"trailing pair", {5, 5, 5, 1, 1}, {0xFE, 5, 1, 1, 1}},
        {"run 127", Same(127, 9), {0x82, 9}},
        {"run 128", Same(128, 9), {0x82, 9, 0x00, 9}},
        {"run 129", Same(129, 9), {0x82, 9, 0xFF, 9}},
        {"run 130", Same(130, 9), {0x82, 9, 0xFE, 9}},
        {"run 254", Same(254, 9), {0x82, 9, 0x82, 9}},
        {"run 255", Same(255, 9), {0x82, 9, 0x82, 9, 0x00, 9}},
        {"literal 128", Distinct(128), Cat({0x7F}, Distinct(128))},
        {"literal 129", Distinct(129), Cat(Cat({0x7F}, Distinct(128)), {0x00, Distinct(129)[128]})},
    };
    for (const Case &c : cases) {
        // Twice the input plus 4 leaves room for any of these encodings.
        Bytes out(c.in.size() * 2 + 4);
        int32_t n = XVPackBits(c.in.data(), int32_t(c.in.size()), out.data(), int32_t(out.size()));
        ASSERT_GE(n, 0) << c.what;
        out.resize(size_t(n));
        EXPECT_EQ(out, c.out) << c.what;
        EXPECT_EQ(UnpackBits(out.data(), out.size()), c.in) << c.what;
    }
    /* Never writes past its capacity. */
    Bytes in = Distinct(100), out(101, 0xEE);
    // 100 distinct bytes need 101 output bytes, one header plus the data, so a capacity of 100
    // fails with -1 and byte 100 keeps its 0xEE sentinel.
    EXPECT_EQ(XVPackBits(in.data(), 100, out.data(), 100), -1);
    EXPECT_EQ(out[100], 0xEE);
    // With a fixed seed, bytes are mostly 0 to 2 with extra zeros, so short runs and literals mix.
    std::mt19937 rng(5);
    for (int t = 0; t < 200; ++t) {
        Bytes v(rng() % 600);
        for (auto &b : v)
            b = uint8_t(rng() % 4 == 0 ? 0 : rng() % 3);
        Bytes o(v.size() * 2 + 2);
        int32_t n = XVPackBits(v.data(), int32_t(v.size()), o.data(), int32_t(o.size()));
        ASSERT_GE(n, 0);
        EXPECT_EQ(UnpackBits(o.data(), size_t(n)), v);
    }
}

TEST(SetLine, AnalyzeOffset)
{
    // left and right count the zero bytes at each end, and an all-zero plane gives left = size and
    // right 0. For the KQ13V4 cases on planes below 4, both round down to even: 19 to 18, 3 to 2
    // and 11 to 10. Plane 4 with WHITE_V2 keeps 3 and 11.
    struct Case {
        Bytes plane;
        int32_t planeIndex;
        BINARIZATION_TYPE type;
        int32_t left, right;
    } cases[] = {
        {Bytes(20, 0), 0, XV_BINARIZATION_VARIABLE, 20, 0},
        {Cat(Bytes(19, 0), {1}), 0, XV_BINARIZATION_VARIABLE, 19, 0},
        {Cat(Bytes(19, 0), {1}), 0, XV_BINARIZATION_KQ13V4, 18, 0},
        {Cat(Cat(Bytes(3, 0), {1}), Bytes(11, 0)), 0, XV_BINARIZATION_VARIABLE, 3, 11},
        {Cat(Cat(Bytes(3, 0), {1}), Bytes(11, 0)), 2, XV_BINARIZATION_CASE_KQ13V4, 2, 10},
        {Cat(Cat(Bytes(3, 0), {1}), Bytes(11, 0)), 3, XV_BINARIZATION_KQ13V4_WHITE_V2, 2, 10},
        {Cat(Cat(Bytes(3, 0), {1}), Bytes(11, 0)), 4, XV_BINARIZATION_KQ13V4_WHITE_V2, 3, 11},
        {{}, 0, XV_BINARIZATION_VARIABLE, 0, 0},
    };
    for (const Case &c : cases) {
        int32_t l = -1, r = -1;
        EXPECT_EQ(AnalyzeOffset(c.planeIndex, c.plane.data(), int32_t(c.plane.size()), c.type, &l, &r), 0);
        EXPECT_EQ(l, c.left);
        EXPECT_EQ(r, c.right);
    }
}

TEST(SetLine, WholePageReadsBack)
{
    /* Two layers (white, then colour from a temporary file), every compression,
     * checksums on: the planes decoded from the stream are the planes given. */
    for (int comp = 0; comp <= 2; ++comp) {
        for (BINARIZATION_TYPE type : {XV_BINARIZATION_VARIABLE, XV_BINARIZATION_KQ13V4}) {
            PRINT_INFO pi = DefaultPrintInfo();
            pi.byChecksumMode = 1;
            pi.iCompressionType = comp;
            OUTPUT_INFO oi = DefaultOutputInfo();
            oi.BinarizationType = type;
            Job job(pi, oi, {WhiteLayer(), ColourLayer()});
            ASSERT_EQ(job.First(), 0);
            const int32_t n = 300;
            Setter white(job.Layer(0), WhiteLayer(), n, type, COMPRESSION_TYPE(comp));
            Setter colour(job.Layer(1), ColourLayer(), n, type, COMPRESSION_TYPE(comp));
            Line line(n);
            std::mt19937 rng(uint32_t(comp * 10 + type));
            Planes want;
            for (int y = 0; y < 40; ++y) {
                line.Clear();
                line.p->bNULL = y % 9 == 4;
                for (int pl = 0; pl < 5 && !line.p->bNULL; ++pl) {
                    if ((y + pl) % 5 == 0)
                        continue; // an empty plane now and then
                    Bytes b(n, 0);
                    // Only the bytes between from and to get data, so each plane has zero edges of
                    // up to 119 bytes to trim.
                    size_t from = rng() % 120, to = n - rng() % 120;
                    // On lines where y % 4 == 1, every data byte has bit 0x10 set and so is never
                    // zero. Other lines mix 40-byte bands of 0xFF with bytes masked by 0x11 or
                    // 0xFF.
                    for (size_t i = from; i < to; ++i)
                        b[i] = y % 4 == 1          ? uint8_t(rng() | 0x10) // does not compress
                               : (i / 40 + y) % 3 == 0 ? 0xFF
                                                       : uint8_t(rng() & (rng() % 2 ? 0x11 : 0xFF));
                    line.Set(pl, b);
                }
                // Expected planes are keyed by line and raster code: 0x57 + plane for planes 0 to
                // 3 and 0x63 for plane 4. Blank lines and all-zero planes must not appear.
                for (int pl = 0; pl < 5; ++pl)
                    if (!line.p->bNULL && line.Get(pl) != Bytes(n, 0))
                        want[y][pl < 4 ? uint16_t(0x57 + pl) : uint16_t(0x63)] = line.Get(pl);
                // Both setters get the same line, and each layer sends only its own planes from
                // it.
                ASSERT_EQ(XVSet_N_LineData(white.s, line.p, 0), 0);
                ASSERT_EQ(XVSet_N_LineData(colour.s, line.p, 0), 0);
            }
            ASSERT_EQ(XVSet_N_EmpryLineData(white.s, line.p, 0), 0);
            ASSERT_EQ(XVSet_N_EmpryLineData(colour.s, line.p, 0), 0);
            ASSERT_EQ(job.End(), 0);
            ztstream::Stream s = ztstream::Read(job.sink.out);
            ASSERT_TRUE(s.ok()) << s.Problems();
            std::vector<std::string> problems;
            Planes got = ztstream::DecodePlanes(s, 0, n, type, &problems);
            Planes colourGot = ztstream::DecodePlanes(s, 1, n, type, &problems);
            EXPECT_TRUE(problems.empty()) << problems[0];
            // Layer 1's planes are merged into layer 0's so that one map holds the whole page.
            for (auto &[y, planes] : colourGot)
                for (auto &[code, b] : planes)
                    got[y][code] = b;
            EXPECT_EQ(got, want) << "compression " << comp << " type " << type;
            if (comp != 0)
                EXPECT_GT(s.Count(0x0B), 2u) << "both forms used";
        }
    }
}

TEST(SetLine, CompressionRatioAndSwitches)
{
    Job job(DefaultPrintInfo(), DefaultOutputInfo(), {ColourLayer()});
    ASSERT_EQ(job.First(), 0);
    Setter set(job.Layer(0), ColourLayer(), 100, XV_BINARIZATION_VARIABLE, XV_COMPRESSION_TIFF);
    Line line(100);
    /* PackBits of 94 literals and a run of 6 is 97 bytes: just under 99 %. */
    const Bytes fits = Cat(Distinct(94), Same(6, 0x77));
    const Bytes over = Cat(Distinct(95), Same(5, 0x77));
    for (const Bytes *b : {&fits, &over, &over, &fits}) {
        line.Set(0, *b);
        ASSERT_EQ(XVSet_N_LineData(set.s, line.p, 0), 0);
    }
    ASSERT_EQ(job.End(), 0);
    ztstream::Stream s = ztstream::Read(job.sink.out);
    ASSERT_TRUE(s.ok()) << s.Problems();
    std::vector<std::pair<uint16_t, uint32_t>> seen; // code, payload byte 0 of 0x0B or raster length
    for (auto &r : s.records)
        if (r.code == 0x0B)
            seen.push_back({0x0B, r.payload[0]});
        else if (r.code == 0x57)
            seen.push_back({0x57, r.length - 4});
    // A switch record is written only when the form changes, so the two raw lines share one 0x0B
    // with 0.
    EXPECT_EQ(seen, (std::vector<std::pair<uint16_t, uint32_t>>{
                        {0x0B, 1}, {0x57, 97}, {0x0B, 0}, {0x57, 100}, {0x57, 100}, {0x0B, 1}, {0x57, 97}}));
}

TEST(SetLine, ZlibOnlyWhenTheStreamEndsWithinTheData)
{
    /* Find data whose deflate form is exactly as long as the data. */
    std::mt19937 rng(1);
    Bytes exact;
    for (int m = 20; m < 200 && exact.empty(); ++m) {
        Bytes v(static_cast<size_t>(m));
        for (auto &b : v)
            b = uint8_t(rng() | 1);
        for (int z = 0; z < 64; ++z) {
            Bytes cand = Cat(v, Same(size_t(z), 0x41));
            uLongf len = compressBound(uLong(cand.size()));
            Bytes out(len);
            compress2(out.data(), &len, cand.data(), uLong(cand.size()), Z_DEFAULT_COMPRESSION);
            // The bytes are odd and so never zero, and the last byte is checked non-zero, so edge
            // trimming cannot shorten the line.
            if (len == cand.size() && cand.back() != 0) {
                exact = cand;
                break;
            }
        }
    }
    ASSERT_FALSE(exact.empty());
    Bytes random(exact.size());
    for (auto &b : random)
        b = uint8_t(rng() | 1);
    // The ones at both ends keep the line untrimmed, and the 0x33 run between them deflates to far
    // less than n.
    Bytes zeros = Cat(Cat({1}, Same(exact.size() - 2, 0x33)), {1});
    PRINT_INFO pi = DefaultPrintInfo();
    pi.iCompressionType = 2;
    Job job(pi, DefaultOutputInfo(), {ColourLayer()});
    ASSERT_EQ(job.First(), 0);
    const int32_t n = int32_t(exact.size());
    Setter set(job.Layer(0), ColourLayer(), n, XV_BINARIZATION_VARIABLE, XV_COMPRESSION_ZLIB);
    Line line(n);
    for (const Bytes *b : {&exact, &random, &zeros}) {
        // Plane 1, hence raster code 0x58.
        line.Set(1, *b);
        ASSERT_EQ(XVSet_N_LineData(set.s, line.p, 0), 0);
    }
    ASSERT_EQ(job.End(), 0);
    ztstream::Stream s = ztstream::Read(job.sink.out);
    ASSERT_TRUE(s.ok()) << s.Problems();
    std::vector<uint32_t> modes;
    for (auto &r : s.records)
        if (r.code == 0x0B)
            modes.push_back(r.payload[0]);
    // Modes 2, 0, 2: exact fits in n bytes as deflate and goes as zlib with length n, random
    // expands and goes raw, and zeros goes as zlib again in under 20 bytes.
    EXPECT_EQ(modes, (std::vector<uint32_t>{2, 0, 2}));
    auto raster = s.All(0x58);
    ASSERT_EQ(raster.size(), 3u);
    EXPECT_EQ(raster[0]->length - 4, uint32_t(n));
    EXPECT_LT(raster[2]->length - 4, 20u);
    EXPECT_EQ(ztstream::DecodePlanes(s, 0, n, XV_BINARIZATION_VARIABLE)[0][0x58], exact);
}

TEST(SetLine, BlankAndEmptyPlanes)
{
    Job job(DefaultPrintInfo(), DefaultOutputInfo(), {ColourLayer()});
    ASSERT_EQ(job.First(), 0);
    Setter set(job.Layer(0), ColourLayer(), 16, XV_BINARIZATION_VARIABLE, XV_COMPRESSION_TIFF);
    Line line(16);
    line.Set(3, Same(16, 0xFF));
    line.p->bNULL = 1;
    // A blank line sends nothing and counts nothing, even with plane 3 full of 0xFF.
    ASSERT_EQ(XVSet_N_LineData(set.s, line.p, 0), 0);   // line 0: blank, no dots
    line.p->bNULL = 0;
    line.Clear();
    ASSERT_EQ(XVSet_N_LineData(set.s, line.p, 0), 0);   // line 1: all zero
    line.Set(2, Cat(Bytes(15, 0), {0x81}));
    ASSERT_EQ(XVSet_N_LineData(set.s, line.p, 0), 0);   // line 2
    ASSERT_EQ(XVSet_N_EmpryLineData(set.s, line.p, 0), 0); // a line was sent: nothing
    ASSERT_EQ(job.End(), 0);
    ztstream::Stream s = ztstream::Read(job.sink.out);
    ASSERT_TRUE(s.ok()) << s.Problems();
    auto lines = s.All(0x56);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(BE16(lines[0]->payload), 2);
    const ztstream::Record *r = s.First(0x59);
    ASSERT_NE(r, nullptr);
    // Four offset bytes plus the one non-zero byte; left is 15 bytes, or 120 bits, and right is 0.
    EXPECT_EQ(r->length, 5u);
    EXPECT_EQ(BE16(r->payload), 15 * 8);
    EXPECT_EQ(BE16(r->payload + 2), 0);
    EXPECT_EQ(BE16(s.First(0x51)->payload + 2), 2); // first line of the layer
    const int32_t *dots = XVGetDotNum(set.s);
    // 0x81 has two bits set, and one-bit dots of plane 2 are counted at index 6.
    EXPECT_EQ(dots[6], 2);
    EXPECT_EQ(dots[9], 0); // the blank line's M plane is not counted
}

TEST(SetLine, EmptyLineAtTheEndOfThePage)
{
    struct Case {
        LAYER_INFO layer;
        BINARIZATION_TYPE type;
        uint16_t code; // 0: nothing written
        uint16_t left;
    } cases[] = {
        {ColourLayer(), XV_BINARIZATION_VARIABLE, 0x57, 40 * 8},
        {WhiteLayer(), XV_BINARIZATION_VARIABLE, 0x63, 40 * 8},
        {WhiteLayer(), XV_BINARIZATION_KQ13V4_WHITE_V2, 0x63, 20 * 8},
        {ColourLayer(), XV_BINARIZATION_KQ13V4, 0x57, 40 * 4},
        {LAYER_INFO{1, 4, -1, 0, 1, 0}, XV_BINARIZATION_VARIABLE, 0, 0},
    };
    for (const Case &c : cases) {
        Job job(DefaultPrintInfo(), DefaultOutputInfo(), {c.layer});
        ASSERT_EQ(job.First(), 0);
        Setter set(job.Layer(0), c.layer, 40, c.type, XV_COMPRESSION_TIFF);
        Line line(40);
        line.Set(0, Same(40, 0xFF));
        ASSERT_EQ(XVSet_N_EmpryLineData(set.s, line.p, 0), 0);
        // When a raster is sent, plane 0 of the caller's line is cleared.
        EXPECT_EQ(line.Get(0), c.code ? Bytes(40, 0) : Bytes(40, 0xFF));
        ASSERT_EQ(job.End(), 0);
        ztstream::Stream s = ztstream::Read(job.sink.out);
        ASSERT_TRUE(s.ok()) << s.Problems();
        if (c.code == 0) {
            EXPECT_EQ(s.Count(0x56), 0u);
            continue;
        }
        std::vector<uint16_t> codes;
        for (auto &r : s.records)
            if (r.layer == 0 && r.code != 0x50)
                codes.push_back(r.code);
        // The second 0x0B, just before the empty raster, switches to 0, as the last check of the
        // loop shows.
        EXPECT_EQ(codes, (std::vector<uint16_t>{0x0B, 0x56, 0x0B, c.code, 0x51, 0x54, 0x53}));
        const ztstream::Record *r = s.First(c.code);
        // Length 4 means only the offset words are sent, with no data.
        EXPECT_EQ(r->length, 4u);
        EXPECT_EQ(BE16(r->payload), c.left);
        EXPECT_EQ(BE16(s.First(0x56)->payload), 0);
        EXPECT_EQ(s.All(0x0B)[1]->payload[0], 0);
    }
}

TEST(SetLine, WhitePlanePrintedTwiceIsCountedTwice)
{
    const LAYER_INFO twice{0, 4, -1, 2, 1, 0};
    Job job(DefaultPrintInfo(), DefaultOutputInfo(), {twice});
    ASSERT_EQ(job.First(), 0);
    Setter set(job.Layer(0), twice, 8, XV_BINARIZATION_VARIABLE, XV_COMPRESSION_OFF);
    Line line(8);
    // 0xF0 and 0x01 hold 5 dots between them.
    line.Set(4, Bytes{0, 0xF0, 1, 0, 0, 0, 0, 0});
    line.Set(0, Same(8, 0xFF)); // colour planes belong to another layer
    ASSERT_EQ(XVSet_N_LineData(set.s, line.p, 0), 0);
    ASSERT_EQ(job.End(), 0);
    ztstream::Stream s = ztstream::Read(job.sink.out);
    ASSERT_TRUE(s.ok()) << s.Problems();
    EXPECT_EQ(s.Count(0x63), 1u);
    EXPECT_EQ(s.Count(0x64), 0u);
    EXPECT_EQ(s.Count(0x57), 0u);
    EXPECT_EQ(s.Count(0x0B), 1u); // compression off: no switches
    const int32_t *d = XVGetDotNum(set.s);
    // A plane printed twice is counted at both index 12 and index 15.
    EXPECT_EQ(d[12], 5);
    EXPECT_EQ(d[15], 5);
    EXPECT_EQ(d[0], 0);
}

TEST(SetLine, PlaneAndDotSizeMasks)
{
    Job job(DefaultPrintInfo(), DefaultOutputInfo(), {ColourLayer()});
    ASSERT_EQ(job.First(), 0);
    Setter planes(job.Layer(0), ColourLayer(), 4, XV_BINARIZATION_KQ13V4, XV_COMPRESSION_OFF, 1, 0);
    Line line(4);
    for (int p = 0; p < 4; ++p)
        line.Set(p, Bytes{0xE4, 0xE4, 0xE4, 0xE4}); // pixels 3, 2, 1, 0
    ASSERT_EQ(XVSet_N_LineData(planes.s, line.p, 0), 0);
    // planeMask 1 keeps only plane 2 and zeroes the others in the caller's line.
    EXPECT_EQ(line.Get(0), Bytes(4, 0));
    EXPECT_EQ(line.Get(1), Bytes(4, 0));
    EXPECT_EQ(line.Get(3), Bytes(4, 0));
    EXPECT_EQ(line.Get(2), Bytes(4, 0xE4));
    const int32_t *d = XVGetDotNum(planes.s);
    // Each byte holds one pixel of each value from 1 to 3, so there are 4 of each, at indexes 6, 7
    // and 8.
    EXPECT_EQ(d[6], 4);
    EXPECT_EQ(d[7], 4);
    EXPECT_EQ(d[8], 4);
    EXPECT_EQ(d[0] + d[3] + d[9], 0);

    Setter sizes(job.Layer(0), ColourLayer(), 4, XV_BINARIZATION_KQ13V4, XV_COMPRESSION_OFF, 0, 4);
    for (int p = 0; p < 4; ++p)
        line.Set(p, Bytes{0xE4, 0xE4, 0xE4, 0xE4});
    ASSERT_EQ(XVSet_N_LineData(sizes.s, line.p, 0), 0);
    // sizeMask 4 keeps only the value-3 pixels, turning 0xE4 into 0xC0, and they are counted at
    // d[0], the first of plane 0's three counts.
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(line.Get(p), Bytes(4, 0xC0));
    d = XVGetDotNum(sizes.s);
    EXPECT_EQ(d[0], 4);
    EXPECT_EQ(d[1] + d[2], 0);
    ASSERT_EQ(job.End(), 0);
    ztstream::Stream s = ztstream::Read(job.sink.out);
    EXPECT_TRUE(s.ok()) << s.Problems();
    EXPECT_EQ(s.Count(0x59), 2u);
    EXPECT_EQ(s.Count(0x57), 1u);
}

TEST(SetLine, WhiteChannelsAndTypeFiveWhiteHalf)
{
    const LAYER_INFO both{1, 4, -1, 0, 1, 0};
    Job job(DefaultPrintInfo(), DefaultOutputInfo(), {both});
    ASSERT_EQ(job.First(), 0);
    Setter set(job.Layer(0), both, 8, XV_BINARIZATION_KQ13V4_WHITE_V2, XV_COMPRESSION_OFF);
    Line line(8);
    line.Set(0, Bytes(8, 0x55));
    line.Set(4, Bytes{0, 0, 0, 0x80, 0xFF, 0xFF, 0xFF, 0xFF}); // the white plane uses 4 bytes
    // Passing 1 sends K as white channel 1 with code 0x5B; the second call, with 0, sends the
    // normal 0x57.
    ASSERT_EQ(XVSet_N_LineData(set.s, line.p, 1), 0);
    ASSERT_EQ(XVSet_N_LineData(set.s, line.p, 0), 0);
    ASSERT_EQ(job.End(), 0);
    ztstream::Stream s = ztstream::Read(job.sink.out);
    ASSERT_TRUE(s.ok()) << s.Problems();
    EXPECT_EQ(s.Count(0x5B), 1u); // K as white channel 1
    EXPECT_EQ(s.Count(0x57), 1u);
    const ztstream::Record *w = s.First(0x63);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->length, 4u + 1);
    // The white plane's 4 bytes begin with 3 zero bytes, which is 24 bits, and a single byte 0x80
    // is sent.
    EXPECT_EQ(BE16(w->payload), 3 * 8);
    // 0x55 holds four 2-bit pixels of value 1, so 32 per line, and the white plane's 0x80 is one
    // dot per line, each summed over the two calls.
    const int32_t *d = XVGetDotNum(set.s);
    EXPECT_EQ(d[2], 2 * 32); // value-1 pixels of K, two lines
    EXPECT_EQ(d[12], 2 * 1);
}

TEST(SetLine, RefusalsAndWriterFailures)
{
    Job job(DefaultPrintInfo(), DefaultOutputInfo(), {ColourLayer()});
    ASSERT_EQ(job.First(), 0);
    Setter set(job.Layer(0), ColourLayer(), 8, XV_BINARIZATION_VARIABLE, XV_COMPRESSION_OFF);
    const size_t before = job.sink.out.size();
    Line longer(9), fewer(8, 3);
    longer.Set(0, Bytes(9, 1));
    // A line of 9 bytes or of 3 planes does not match the setter and is refused with -241 before
    // anything is written.
    EXPECT_EQ(XVSet_N_LineData(set.s, longer.p, 0), -241);
    EXPECT_EQ(XVSet_N_LineData(set.s, fewer.p, 0), -241);
    EXPECT_EQ(XVSet_N_EmpryLineData(set.s, longer.p, 0), -241);
    EXPECT_EQ(job.sink.out.size(), before);
    Line line(8);
    line.Set(0, Bytes(8, 1));
    line.Set(1, Bytes(8, 3));
    job.sink.RefuseCode(0x57);
    EXPECT_EQ(XVSet_N_LineData(set.s, line.p, 0), -410);
    // A refused raster write still updates the counts: 8 bytes of 0x01 give 8 dots, and 8 bytes of
    // 0x03 give 16.
    EXPECT_EQ(XVGetDotNum(set.s)[0], 8); // counted all the same
    EXPECT_EQ(XVGetDotNum(set.s)[3], 16);
    job.sink.RefuseCode(0x56);
    // A refused line-number record gives -440.
    EXPECT_EQ(XVSet_N_LineData(set.s, line.p, 0), -440);

    // -1 is the handle a failed open returns, as the end of this test shows, and it is rejected
    // just like null.
    auto *minus1 = reinterpret_cast<_SET_NLINE_PARAM *>(intptr_t(-1));
    for (_SET_NLINE_PARAM *s : {static_cast<_SET_NLINE_PARAM *>(nullptr), minus1}) {
        EXPECT_EQ(CloseXVSetNLineParam(s), -240);
        EXPECT_EQ(XVSet_N_LineData(s, line.p, 0), -241);
        EXPECT_EQ(XVSet_N_EmpryLineData(s, line.p, 0), -241);
        EXPECT_EQ(XVGetDotNum(s), nullptr);
    }
    int8_t sent = 1;
    EXPECT_EQ(TiffAndSend(set.s, &sent, line.p->ppByteData[0], 8, 0, 5, 4, 0), -241);
    int32_t rc = 0;
    _SET_NLINE_PARAM *bad = OpenXVSetNLineParam(ColourLayer(), -1, XV_BINARIZATION_VARIABLE, XV_COMPRESSION_OFF, 99,
                                                ZTWhiteDataOf(DefaultOutputInfo()), 0, 0, job.Layer(0), &rc);
    // A negative byte count makes the open fail with rc -239 and return the -1 handle.
    EXPECT_EQ(bad, minus1);
    EXPECT_EQ(rc, -239);
}

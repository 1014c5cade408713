/*
 * Exercises the mask file format end to end: a writer turns 24-bit RGB bands into one grey mask
 * value per pixel and sends records through a callback, a reader decodes a file back into mask
 * lines, and the appliers scale 16-bit plane values by a mask. Expected bytes are built by hand
 * from Rec, Header, LineRec and DataRec, joined with Cat. That lets writer output be compared
 * whole and lets broken files be crafted for the reader. Sink collects what the writer sends;
 * Write runs open, one band, close in that order; Reader closes its handle on scope exit.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "XVSendCmd.h"
#include "XVTransFile.h"

namespace {

// The job's output: bytes in order, padded as asked.
struct Sink {
    // Everything Send accepted, in call order, including the zero padding it adds.
    std::vector<uint8_t> bytes;
    // The default -1 matches no length, so nothing is refused unless a test sets it.
    int refuseHeadOf = -1; // refuse writes of this length
    // Callback given to the writers; p is the Sink. Both writers here are opened with index 2 and
    // never ask for a flush, which the EXPECTs hold them to. A refused write stores nothing and
    // returns -1. Otherwise the bytes are appended and, when pad4 is set, zeros follow until the
    // total is a multiple of 4, e.g. 13 bytes become 16.
    static int32_t Send(const uint8_t *d, int32_t n, void *p, int8_t pad4, int32_t index, int8_t flush)
    {
        auto *s = static_cast<Sink *>(p);
        EXPECT_EQ(index, 2);
        EXPECT_EQ(flush, 0);
        if (n == s->refuseHeadOf)
            return -1;
        s->bytes.insert(s->bytes.end(), d, d + n);
        while (pad4 && s->bytes.size() % 4)
            s->bytes.push_back(0);
        return n;
    }
};

std::string TempPath(const char *name)
{
    return std::string(ZT_TEST_BINARY_DIR) + "/" + name + ".trans";
}

void WriteFile(const std::string &path, const std::vector<uint8_t> &b)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    // On failure this returns from WriteFile only; the calling test goes on and fails on its own
    // later checks.
    ASSERT_TRUE(f);
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

// A band whose pixels have the given mask values (grey pixels v, v, v).
std::vector<uint8_t> GreyBand(const std::vector<std::vector<uint8_t>> &rows, int width)
{
    // Rows of 3-byte pixels are rounded up to whole 4-byte words: width 7 gives 21 bytes and a
    // stride of 24, width 1 gives 3 and 4.
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    // Padding bytes get 0xEE rather than white, so any padding read as pixels would show in the
    // output.
    std::vector<uint8_t> rgb(stride * rows.size(), 0xEE);
    for (size_t y = 0; y < rows.size(); ++y)
        for (int x = 0; x < width; ++x)
            std::memset(&rgb[y * stride + 3 * x], rows[y][x], 3);
    return rgb;
}

// Header for a band of lines rows of 24-bit pixels; everything not set here stays zero.
BAND_INFO Band(int width, int lines)
{
    BAND_INFO b;
    std::memset(&b, 0, sizeof b);
    b.biSize = 40;
    b.biWidth = width;
    b.biHeight = lines;
    b.biPlanes = 1;
    b.biBitCount = 24;
    return b;
}

// Writes rows as one band starting at page line first and returns the exact bytes the writer sent,
// header and records included.
std::vector<uint8_t> Write(const std::vector<std::vector<uint8_t>> &rows, int width, unsigned long first = 0)
{
    Sink s;
    // Starts non-zero so a successful open must set it to 0.
    uint32_t err = 1;
    // The 1 and the 7 come back as the third and fourth header payload bytes, which Header
    // reproduces with its platen default of 7.
    _MAKE_TRANS_FILE_PARAM *w = OpenXVMakeTransFileParamToOutput(&Sink::Send, &s, 2, width, 1, 7, &err);
    EXPECT_EQ(err, 0u);
    auto rgb = GreyBand(rows, width);
    BAND_INFO b = Band(width, static_cast<int>(rows.size()));
    EXPECT_EQ(XVMakeTransFile(w, rgb.data(), &b, first), 0);
    EXPECT_EQ(CloseXVMakeTransFileParam(w), 0);
    return s.bytes;
}

// One record: '##', the 16-bit code and 32-bit payload length, both big-endian, then the payload
// and zero padding to a multiple of 4. DataRec(4, 4, {100}) has 8 + 4 + 1 = 13 bytes and is padded
// to 16.
std::vector<uint8_t> Rec(uint16_t code, std::vector<uint8_t> payload)
{
    std::vector<uint8_t> r = {'#', '#', static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code),
                              static_cast<uint8_t>(payload.size() >> 24), static_cast<uint8_t>(payload.size() >> 16),
                              static_cast<uint8_t>(payload.size() >> 8), static_cast<uint8_t>(payload.size())};
    r.insert(r.end(), payload.begin(), payload.end());
    while (r.size() % 4)
        r.push_back(0);
    return r;
}

std::vector<uint8_t> Header(int width, uint8_t platen = 7)
{
    // Code 0 with an 8-byte payload: width in two bytes, 1, platen, four zeros; 16 bytes in all.
    return Rec(0, {static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(width), 1, platen, 0, 0, 0, 0});
}

std::vector<uint8_t> LineRec(int line)
{
    // Code 0x56 names the page line that the following data record belongs to.
    return Rec(0x56, {static_cast<uint8_t>(line >> 8), static_cast<uint8_t>(line), 0, 0, 0, 0, 0, 0});
}

// Code 0x57: left and right count the white pixels left out at each end, then comes the data for
// the pixels between. Width 9 with only pixel 4 grey gives left 4 and right 9 - 4 - 1 = 4.
std::vector<uint8_t> DataRec(int left, int right, std::vector<uint8_t> data)
{
    std::vector<uint8_t> p = {static_cast<uint8_t>(left >> 8), static_cast<uint8_t>(left),
                              static_cast<uint8_t>(right >> 8), static_cast<uint8_t>(right)};
    p.insert(p.end(), data.begin(), data.end());
    return Rec(0x57, p);
}

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> v;
    for (auto &p : parts)
        v.insert(v.end(), p.begin(), p.end());
    return v;
}

// Opens in its constructor and closes in its destructor, also when open failed and r is null; err
// starts at 1 so open must write it.
struct Reader {
    _APPLY_TRANS_FILE_PARAM *r = nullptr;
    int32_t err = 1;
    Reader(const std::string &path) { r = OpenXVApplyTransFileParam(path.c_str(), 0, &err); }
    ~Reader() { CloseXVApplyTransFileParam(r); }
};

} // namespace

TEST(TransFile, RoundTripRandomMasks)
{
    // Fixed seed: every run sees the same rows.
    std::mt19937 rng(9);
    // Widths 1, 2, 3 and 7 give rows whose RGB length is not a multiple of 4, so stride padding is
    // exercised.
    for (int width : {1, 2, 3, 7, 130, 301}) {
        std::vector<std::vector<uint8_t>> rows(40, std::vector<uint8_t>(width, 255));
        std::uniform_int_distribution<int> pick(0, 9), val(0, 255), len(1, 200);
        for (auto &row : rows) {
            // Kinds 0 to 2 give a fresh random byte per pixel, 3 and 4 short equal runs, 5 to 9
            // equal runs up to 200 long.
            const int kind = pick(rng);
            for (int x = 0; x < width;) {
                // len draws 1 to 200; short kinds reduce it to 1..6 with % 6 + 1, long kinds to
                // 1..200, and the run is cut at the row end.
                const int n = std::min(width - x, len(rng) % (kind < 5 ? 6 : 200) + 1);
                const int v = kind == 0 ? 255 : val(rng);
                for (int k = 0; k < n; ++k, ++x)
                    row[x] = kind < 3 ? static_cast<uint8_t>(val(rng)) : static_cast<uint8_t>(v);
            }
        }
        // A run before a literal: decoding in place would eat the literal.
        if (width >= 20) {
            // Row 5 starts with ten pixels of 7, then x * 11 for x = 10..19, i.e. 110 to 209, then
            // white.
            for (int x = 0; x < 20; ++x)
                rows[5][x] = x < 10 ? 7 : static_cast<uint8_t>(x * 11);
            std::fill(rows[5].begin() + 20, rows[5].end(), 255);
        }
        const std::string path = TempPath(("roundtrip" + std::to_string(width)).c_str());
        WriteFile(path, Write(rows, width, 3));
        Reader rd(path);
        ASSERT_EQ(rd.err, 0);
        EXPECT_EQ(XVGetTransFileWidth(rd.r), width);
        std::vector<uint8_t> out(static_cast<size_t>(width) * 46);
        ASSERT_EQ(XVGetTransFile(rd.r, width, 0, 46, out.data()), 0);
        for (int y = 0; y < 46; ++y)
            for (int x = 0; x < width; ++x) {
                const uint8_t want = (y >= 3 && y < 43) ? rows[y - 3][x] : 255;
                ASSERT_EQ(out[static_cast<size_t>(y) * width + x], want) << width << " " << y << " " << x;
            }
    }
}

TEST(TransFile, WriterRecordsAsLaidOut)
{
    // A page white everywhere: the 16-byte header only.
    auto white = Write({std::vector<uint8_t>(9, 255)}, 9);
    // An all-white band adds no line or data record.
    EXPECT_EQ(white, Header(9));

    // One grey pixel in the middle: left 4, right 4, one raw byte.
    std::vector<uint8_t> row(9, 255);
    row[4] = 100;
    auto one = Write({row}, 9, 300);
    EXPECT_EQ(one, Cat({Header(9), LineRec(300), DataRec(4, 4, {100})}));

    // 200 equal greys: two repeat runs, 127 and 73.
    auto grey = Write({std::vector<uint8_t>(200, 80)}, 200);
    // Each run length is 257 minus its control byte: 257 - 0x82 = 127 and 257 - 0xB8 = 73,
    // together 200.
    EXPECT_EQ(grey, Cat({Header(200), LineRec(0), DataRec(0, 0, {0x82, 80, 0xB8, 80})}));

    // Mask value from colour: (3 R + 6 G + B) / 10.
    const uint8_t px[3] = {10, 200, 255};
    // 10 * 3 + 200 * 6 + 255 = 1485, so the expected value is 148.
    EXPECT_EQ(XVTransMaskValue(px), (30 + 1200 + 255) / 10);
}

TEST(TransFile, WriterCodesAndRefusedHead)
{
    uint32_t err = 0;
    // A null handle to a write gives -876 and a null close -874.
    EXPECT_EQ(XVMakeTransFile(nullptr, nullptr, nullptr, 0), -876);
    EXPECT_EQ(CloseXVMakeTransFileParam(nullptr), -874);
    // Width 70000 does not fit the header's two width bytes: open returns the handle value -1 and
    // sets err to -873.
    auto *bad = OpenXVMakeTransFileParamToOutput(nullptr, nullptr, 0, 70000, 1, 0, &err);
    EXPECT_EQ(reinterpret_cast<intptr_t>(bad), -1);
    EXPECT_EQ(static_cast<int32_t>(err), -873);
    // Closing that -1 handle is refused with the same code as a null one.
    EXPECT_EQ(CloseXVMakeTransFileParam(bad), -874);

    Sink s;
    // 12 bytes is a data record's head, the 8 record bytes plus left and right, so only that send
    // is refused; header and line record still get through.
    s.refuseHeadOf = 12;
    auto *w = OpenXVMakeTransFileParamToOutput(&Sink::Send, &s, 2, 4, 1, 0, &err);
    std::vector<uint8_t> rgb(12, 0);
    // A band 5 pixels wide on a writer opened for 4 is rejected with -875.
    BAND_INFO b = Band(5, 1);
    EXPECT_EQ(XVMakeTransFile(w, rgb.data(), &b, 0), -875);
    b = Band(4, 1);
    // The four black pixels make a data record whose head is refused; the call still returns 0 and
    // nothing of that record is kept.
    EXPECT_EQ(XVMakeTransFile(w, rgb.data(), &b, 0), 0);
    EXPECT_EQ(s.bytes, Cat({Header(4, 0), LineRec(0)})); // no data after a refused head
    EXPECT_EQ(XVMakeTransFile(w, rgb.data(), &b, 70000), -873);
    b = Band(4, 0);
    // A band of zero lines is accepted and adds nothing.
    EXPECT_EQ(XVMakeTransFile(w, rgb.data(), &b, 0), 0);
    EXPECT_EQ(CloseXVMakeTransFileParam(w), 0);

    // Without an output nothing is written and nothing fails.
    auto *quiet = OpenXVMakeTransFileParamToOutput(nullptr, nullptr, 0, 4, 1, 0, &err);
    EXPECT_EQ(err, 0u);
    b = Band(4, 1);
    EXPECT_EQ(XVMakeTransFile(quiet, rgb.data(), &b, 0), 0);
    EXPECT_EQ(CloseXVMakeTransFileParam(quiet), 0);
}

TEST(TransFile, ReaderFillsMissingLinesWith255)
{
    const std::string path = TempPath("sparse");
    WriteFile(path, Cat({Header(4), LineRec(12), DataRec(1, 0, {1, 2, 3}), LineRec(15),
                         DataRec(0, 0, {0xFD, 9})}));
    Reader rd(path);
    ASSERT_EQ(rd.err, 0);
    std::vector<uint8_t> out(40);
    ASSERT_EQ(XVGetTransFile(rd.r, 4, 10, 10, out.data()), 0);
    for (int y = 0; y < 10; ++y) {
        std::vector<uint8_t> row(out.begin() + 4 * y, out.begin() + 4 * y + 4);
        if (y == 2)
            EXPECT_EQ(row, (std::vector<uint8_t>{255, 1, 2, 3}));
        else if (y == 5)
            EXPECT_EQ(row, (std::vector<uint8_t>{9, 9, 9, 9}));
        else
            EXPECT_EQ(row, std::vector<uint8_t>(4, 255)) << y;
    }
    // Asking for width 5 from a width-4 file gives -860.
    EXPECT_EQ(XVGetTransFile(rd.r, 5, 20, 1, out.data()), -860);
    int32_t len = -1;
    uint8_t *data = out.data();
    EXPECT_EQ(XVGetTransFile(rd.r, 30, &len, &data), 0);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(data, nullptr);
    // A null reader gives -859 here.
    EXPECT_EQ(XVGetTransFile(nullptr, 4, 0, 1, out.data()), -859);
}

TEST(TransFile, ReaderCodesOnBrokenFiles)
{
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
        int32_t openRc, readRc;
    };
    auto h = Header(4);
    // One byte short of the 16-byte header.
    std::vector<uint8_t> shortHead(h.begin(), h.begin() + 15);
    auto wrongHead = h;
    // Byte 3 is the low byte of the record code, so this header carries code 1 instead of 0.
    wrongHead[3] = 1;
    auto shortLine = LineRec(0);
    // The line record cut from 16 to 10 bytes.
    shortLine.resize(10);
    auto shortData = DataRec(0, 0, {1, 2, 3, 4});
    // The record declares 8 payload bytes but the file ends 6 bytes into the payload.
    shortData.resize(14);
    const Case cases[] = {
        {"short_header", shortHead, -852, 0},
        {"wrong_header", wrongHead, -852, 0},
        {"short_line", Cat({h, shortLine}), 0, -855},
        {"wrong_line", Cat({h, Rec(0x57, {0, 0, 0, 0, 0, 0, 0, 0})}), 0, -855},
        {"no_data", Cat({h, LineRec(0)}), 0, -856},
        {"wrong_data", Cat({h, LineRec(0), Rec(0x56, {0, 0, 0, 0})}), 0, -856},
        {"too_long", Cat({h, LineRec(0), DataRec(1, 0, {1, 2, 3, 4})}), 0, -857},
        {"past_width", Cat({h, LineRec(0), DataRec(3, 3, {})}), 0, -857},
        {"truncated", Cat({h, LineRec(0), shortData}), 0, -858},
        {"one_short", Cat({h, LineRec(0), DataRec(0, 0, {0xFE, 5})}), 0, -859},
        {"overrun", Cat({h, LineRec(0), DataRec(0, 1, {0xFD, 5})}), 0, -859},
        {"literal_cut", Cat({h, LineRec(0), DataRec(0, 0, {3, 5})}), 0, -859},
    };
    for (const Case &c : cases) {
        const std::string path = TempPath(c.name);
        WriteFile(path, c.bytes);
        Reader rd(path);
        EXPECT_EQ(rd.err, c.openRc) << c.name;
        if (c.openRc != 0) {
            EXPECT_EQ(rd.r, nullptr);
            continue;
        }
        std::vector<uint8_t> out(8);
        EXPECT_EQ(XVGetTransFile(rd.r, 4, 0, 2, out.data()), c.readRc) << c.name;
        // A second read gives the same code: once detected, a broken file stays broken.
        EXPECT_EQ(XVGetTransFile(rd.r, 4, 0, 2, out.data()), c.readRc) << c.name << " stays broken";
    }
    int32_t err = 0;
    // A path whose parent does not exist: null handle and -851.
    EXPECT_EQ(OpenXVApplyTransFileParam((TempPath("missing") + "/x").c_str(), 0, &err), nullptr);
    EXPECT_EQ(err, -851);
}

TEST(TransFile, Appliers)
{
    // wConvTable maps mask values to white scale factors: 0 at index 0 and 5, 100 at 6, 65535 at
    // 255.
    EXPECT_EQ(wConvTable[0], 0);
    EXPECT_EQ(wConvTable[5], 0);
    EXPECT_EQ(wConvTable[6], 100);
    EXPECT_EQ(wConvTable[255], 65535);
    // One array per plane in the order k, y, c, m, w; index 0 lies before the start pixel.
    uint16_t k[4] = {65280, 65280, 65280, 1000}, y[4] = {100, 100, 100, 100}, c[4] = {0, 0, 0, 0},
             m[4] = {65535, 65535, 65535, 65535}, w[4] = {65280, 65280, 65280, 65535};
    uint16_t *planes[5] = {k, y, c, m, w};
    const uint8_t mask[3] = {255, 0, 128};
    // mask[i] applies to pixel start + i, so pixels 1, 2 and 3 get 255, 0 and 128.
    EXPECT_EQ(XVApplyTransFileCMYKW(planes, mask, 3, 1), 0);
    EXPECT_EQ(k[0], 65280); // before start
    EXPECT_EQ(k[1], 65280);
    EXPECT_EQ(w[1], 65280);
    // Mask 0 clears both the colour and the white planes.
    EXPECT_EQ(k[2], 0);
    EXPECT_EQ(w[2], 0);
    // Mask 128 scales colour values by 128/255 with integer division (1000 -> 501), while white is
    // scaled by wConvTable[128] / 65535.
    EXPECT_EQ(k[3], 1000 * 128 / 255);
    EXPECT_EQ(m[3], 65535 * 128 / 255);
    EXPECT_EQ(w[3], static_cast<uint16_t>(uint64_t{wConvTable[128]} * 65535 / 65535));

    uint16_t k2[1] = {500}, w2[1] = {40000};
    uint16_t *p2[5] = {k2, k2, k2, k2, w2};
    const uint8_t m2[1] = {100};
    // The same array passed as all four colour planes is scaled four times in turn: 500 -> 196 ->
    // 76 -> 29 -> 11; the white plane is left alone.
    XVApplyTransFileCMYK(p2, m2, 1, 0);
    EXPECT_EQ(w2[0], 40000);
    EXPECT_EQ(k2[0], ((500 * 100 / 255) * 100 / 255) * 100 / 255 * 100 / 255); // one plane array given four times
    // The W form scales only the white plane, by wConvTable[100] / 65535.
    XVApplyTransFileW(p2, m2, 1, 0);
    EXPECT_EQ(w2[0], static_cast<uint16_t>(uint64_t{wConvTable[100]} * 40000 / 65535));
}

TEST(TransFile, HeaderOnlyFileChangesNothing)
{
    const std::string path = TempPath("header_only");
    // Two white rows: the writer emits only the header.
    WriteFile(path, Write({std::vector<uint8_t>(6, 255), std::vector<uint8_t>(6, 255)}, 6));
    Reader rd(path);
    std::vector<uint8_t> mask(6 * 3, 0);
    // Three lines are read though two were written; all come back 255.
    ASSERT_EQ(XVGetTransFile(rd.r, 6, 0, 3, mask.data()), 0);
    EXPECT_EQ(mask, std::vector<uint8_t>(18, 255));
    uint16_t v[6] = {1, 2, 3, 4, 5, 6};
    uint16_t *planes[5] = {v, v, v, v, v};
    // A mask of all 255 leaves every plane value as it was.
    XVApplyTransFileCMYKW(planes, mask.data(), 6, 0);
    EXPECT_EQ(v[5], 6);
}

TEST(TransFile, WriterOnACommandWriter)
{
    Sink s;
    int32_t rc = 0;
    // The command writer gets the sink and index 2, matching what Send expects.
    _SENDCMD_PARAM *cmd = OpenXVSendCmd(&s, &Sink::Send, 0, 0, 2, &rc);
    uint32_t err = 1;
    // Opening on a command writer sends the header at once, before any band: width 5, then 1 and
    // platen 3.
    auto *w = OpenXVMakeTransFileParamOnWriter(cmd, 5, 1, 3, &err);
    EXPECT_EQ(err, 0u);
    EXPECT_EQ(s.bytes, Header(5, 3));
    EXPECT_EQ(CloseXVMakeTransFileParam(w), 0);
    // A -1 command handle is refused with -871 and the -1 handle value.
    auto *bad = OpenXVMakeTransFileParamOnWriter(reinterpret_cast<_SENDCMD_PARAM *>(intptr_t{-1}), 5, 1, 3, &err);
    EXPECT_EQ(reinterpret_cast<intptr_t>(bad), -1);
    EXPECT_EQ(static_cast<int32_t>(err), -871);
    // The command writer is closed only after the mask writer built on it.
    CloseXVSendCmd(cmd);
}

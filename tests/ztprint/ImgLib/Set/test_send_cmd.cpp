/*
 * Tests the command writer layer. A Job, built from print settings, output settings and a list of
 * layers, sends the job start, header and per-layer records with First and the trailer and closing
 * zeros with End into a ztstream::Sink. ztstream::Read then parses the output into records with a
 * code, length, payload, layer and offset. Tests compare record order against kHeader and check
 * single payload bytes. They use the sink's refusal hooks to make chosen writes fail and check the
 * code returned. Other tests call the free functions directly on writers opened with
 * OpenXVSendCmd.
 */
#include <gtest/gtest.h>

#include <string>

#include "StreamJob.h"
#include "XVSendLayer.h"

using ztstream::BE16;
using ztstream::BE32;

namespace {

// Copies n bytes into a vector so gtest can compare and print them.
std::vector<uint8_t> Bytes(const uint8_t *p, size_t n) { return std::vector<uint8_t>(p, p + n); }

// Header record codes in the order First writes them for the default settings; tests append the
// per-layer and trailer codes after them.
const std::vector<uint16_t> kHeader = {0x6F, 0x70, 0x71, 0x33, 0x2D, 0x2C, 0x04, 0x34, 0x24, 0x05, 0x90, 0x08};

} // namespace

TEST(SendCmd, DefaultJobWithoutBandIsOneBlock)
{
    Job job(DefaultPrintInfo(), DefaultOutputInfo(), {WhiteLayer(), ColourLayer()});
    ASSERT_EQ(job.First(), 0);
    ASSERT_EQ(job.End(), 0);
    // The whole job is exactly one 10240-byte block.
    ASSERT_EQ(job.sink.out.size(), 10240u);
    ztstream::Stream s = ztstream::Read(job.sink.out);
    EXPECT_TRUE(s.ok()) << s.Problems();
    EXPECT_EQ(s.leadZeros, 2432u);
    EXPECT_EQ(s.jobKind, 0x14);
    EXPECT_EQ(s.layerCount, 2);
    EXPECT_EQ(s.repeatTotal, 2);
    EXPECT_EQ(s.outputKind, 2);
    std::vector<uint16_t> want = kHeader;
    // Each of the two layers gets 0x50, 0x0B and 0x51, followed by 0x54 and 0x53.
    for (uint16_t c : {0x50, 0x0B, 0x51, 0x50, 0x0B, 0x51, 0x54, 0x53})
        want.push_back(c);
    EXPECT_EQ(Codes(s), want);
    // 32 bytes per layer plus 152, which is 216 for two layers.
    EXPECT_EQ(s.trailerSize, 32u * 2 + 152);
    // At least 2048 zero bytes close the job, the smallest run XVSendLastNULL writes in
    // ClosingZeroRun.
    EXPECT_GE(s.closingZeros, 2048u);
}

TEST(SendCmd, HeaderRecordBytes)
{
    PRINT_INFO pi = DefaultPrintInfo();
    OUTPUT_INFO oi = DefaultOutputInfo();
    pi.iPlatenWidth = 1200;
    pi.iPlatenHeight = 9924;
    pi.iPlatenOffsetX = -600;
    pi.iPlatenOffsetY = -3000;
    pi.iCopies = 1500;
    pi.bUniDirection = 1;
    pi.bDirectionFlag = 1;
    oi.colorTrans = 0x00332211;
    oi.iWhiteness = 0x1234;
    oi.iInkVolumeIndex = 3;
    oi.iTolerance = 31;
    oi.bEcoMode = 1;
    Job job(pi, oi, {ColourLayer()});
    ASSERT_EQ(job.First(), 0);
    ASSERT_EQ(job.End(), 0);
    ztstream::Stream s = ztstream::Read(job.sink.out);
    ASSERT_TRUE(s.ok()) << s.Problems();

    const uint8_t *platen = s.First(0x04)->payload;
    // Two flag bytes come first, then width 1200 (0x04B0) and height 9924 (0x26C4) big-endian. The
    // offsets come out 256 higher: -600 is written as 0xFEA8 (-344) and -3000 as 0xF548 (-2744).
    EXPECT_EQ(Bytes(platen, 10), (std::vector<uint8_t>{1, 0, 0x04, 0xB0, 0x26, 0xC4, 0xFE, 0xA8, 0xF5, 0x48}));
    // 1500 copies are written as 999.
    EXPECT_EQ(BE16(s.First(0x05)->payload), 999);
    // The name fills the payload exactly: 7 bytes, with no terminator.
    EXPECT_EQ(Bytes(s.First(0x34)->payload, s.First(0x34)->length), Bytes((const uint8_t *)"14x16.5", 7));
    EXPECT_EQ(Bytes(s.First(0x33)->payload, 3), (std::vector<uint8_t>{1, 1, 1}));
    EXPECT_EQ(s.First(0x6F)->payload[0], 0);
    EXPECT_EQ(s.First(0x70)->payload[0], 4);
    EXPECT_EQ(BE32(s.First(0x70)->payload + 8), 0x01020304u);
    const uint8_t *host = s.First(0x71)->payload;
    EXPECT_EQ(Bytes(host, 4), (std::vector<uint8_t>{1, 14, 2, 1}));
    EXPECT_EQ(std::string((const char *)host + 4), "Test CPU");
    EXPECT_EQ(BE16(host + 52), 16384);
    EXPECT_EQ(BE16(host + 56), 9000);
    EXPECT_EQ(host[58], 1);
    const uint8_t *set = s.First(0x2D)->payload;
    EXPECT_EQ(set[1], 7);
    // The job id is little-endian here, unlike the big-endian fields around it.
    EXPECT_EQ(ztstream::LE32(set + 2), s.jobId);
    EXPECT_EQ(set[8], 7);
    EXPECT_EQ(set[10], 1);
    EXPECT_EQ(set[11], 1); // material black off
    // colorTrans is written low byte first: 0x11, 0x22, 0x33.
    EXPECT_EQ(Bytes(set + 17, 3), (std::vector<uint8_t>{0x11, 0x22, 0x33}));
    // A tolerance of 31 is written as 30.
    EXPECT_EQ(set[20], 30);
    EXPECT_EQ(set[22], 2);
    EXPECT_EQ(BE16(set + 23), 0x1234);
    EXPECT_EQ(set[30], 3); // eco 2 | white scale 1
    const uint8_t *mode = s.First(0x2C)->payload;
    EXPECT_EQ(BE16(mode + 10), 1200);
    EXPECT_EQ(BE16(mode + 12), 1200);
    EXPECT_EQ(mode[14], 0);
    EXPECT_EQ(mode[17], 0xFE);
    EXPECT_EQ(mode[21], 1);
    EXPECT_EQ(mode[23], 0xFE);
    EXPECT_EQ(Bytes(mode + 24, 8), std::vector<uint8_t>(8, 0xFE));
    // No line has been sent, so the layer's first-line field is 0.
    EXPECT_EQ(BE16(s.First(0x51)->payload + 2), 0);
}

TEST(SendCmd, OptionalHeaderRecords)
{
    // Across the cases, 0x2B appears just when quality is non-zero and 0x24 just when spare is 1.
    // The length of 0x22 is the name length plus its terminator, so "a" gives 2 and "job" gives 4,
    // and an empty name sends no 0x22.
    struct Case {
        int32_t ink, quality;
        uint8_t spare, fast;
        const char *name;
        int ink90; // -1 absent, else payload byte
        bool quality2B, spare24;
        int nameLen; // -1 absent, else payload length
    } cases[] = {
        {0, 0, 1, 0, "", -1, false, true, -1},
        {1, 2, 0, 0, "a", 1, true, false, 2},
        {2, 0, 1, 1, "job", 1, false, true, 4},
        {2, 0, 1, 0, "job", 0, false, true, 4},
        {3, 1, 0, 1, nullptr, -1, true, false, 128},
    };
    for (const Case &c : cases) {
        PRINT_INFO pi = DefaultPrintInfo();
        OUTPUT_INFO oi = DefaultOutputInfo();
        pi.iInk = c.ink;
        pi.iQuality = c.quality;
        oi.bSpare1 = c.spare;
        oi.bFastMode = c.fast;
        if (c.name)
            std::strcpy(pi.szJobName, c.name);
        else
            std::memset(pi.szJobName, 'N', sizeof pi.szJobName); // 128 characters, no terminator
        Job job(pi, oi, {ColourLayer()});
        ASSERT_EQ(job.First(), 0);
        ASSERT_EQ(job.End(), 0);
        ztstream::Stream s = ztstream::Read(job.sink.out);
        ASSERT_TRUE(s.ok()) << s.Problems();
        SCOPED_TRACE("ink " + std::to_string(c.ink));
        if (c.ink90 < 0)
            EXPECT_EQ(s.Count(0x90), 0u);
        else
            EXPECT_EQ(s.First(0x90)->payload[0], c.ink90);
        EXPECT_EQ(s.Count(0x2B), c.quality2B ? 1u : 0u);
        EXPECT_EQ(s.Count(0x24), c.spare24 ? 1u : 0u);
        if (c.spare24)
            EXPECT_EQ(Bytes(s.First(0x24)->payload, 2), (std::vector<uint8_t>{4, 1}));
        if (c.nameLen < 0) {
            EXPECT_EQ(s.Count(0x22), 0u);
        } else {
            const ztstream::Record *r = s.First(0x22);
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->length, uint32_t(c.nameLen));
            // The payload always ends in 0, so the unterminated 128-character name is cut to 127
            // characters and byte 126 is still 'N'.
            EXPECT_EQ(r->payload[r->length - 1], 0);
            if (!c.name)
                EXPECT_EQ(r->payload[126], 'N');
        }
    }
}

TEST(SendCmd, FailuresReportTheLastInOrderAndEveryRecordIsTried)
{
    // Each case refuses the records with these codes. When several fail, the code reported follows
    // a fixed order that is not the send order: 0x2C is written before 0x50, yet its -437 is the
    // one returned.
    struct Case {
        std::vector<uint16_t> refused;
        int32_t rc;
    } cases[] = {
        {{0x6F}, -480}, {{0x70}, -481}, {{0x71}, -482}, {{0x33}, -452}, {{0x2D}, -437}, {{0x2C}, -437},
        {{0x04}, -423}, {{0x34}, -443}, {{0x2B}, -476}, {{0x05}, -475}, {{0x22}, -432}, {{0x90}, -433},
        {{0x08}, -427}, {{0x50}, -473}, {{0x0B}, -428}, {{0x24}, -484},
        {{0x2C, 0x50}, -437},            // 0x2C comes last in the order
        {{0x08, 0x2B, 0x04}, -476},      // 0x2B after 0x08
        {{0x0B, 0x05, 0x6F}, -428},
    };
    for (const Case &c : cases) {
        PRINT_INFO pi = DefaultPrintInfo();
        pi.iQuality = 1;
        std::strcpy(pi.szJobName, "name");
        Job job(pi, DefaultOutputInfo(), {ColourLayer()});
        std::vector<uint16_t> refused = c.refused;
        // A record begins with the bytes '#', '#' and then its big-endian code; other writes, such
        // as zero runs, pass this filter untouched.
        job.sink.refuse = [refused](const uint8_t *d, int32_t n, int32_t, bool) {
            if (n < 4 || d[0] != '#' || d[1] != '#')
                return false;
            for (uint16_t code : refused)
                if (BE16(d + 2) == code)
                    return true;
            return false;
        };
        EXPECT_EQ(job.First(), c.rc) << "first refused 0x" << std::hex << c.refused[0];
        /* Every other record still reached the output. */
        size_t records = 0;
        // Records start on 4-byte boundaries, so scanning every 4th offset for the marker finds
        // each one.
        for (size_t i = 0; i + 1 < job.sink.out.size(); i += 4)
            records += job.sink.out[i] == '#' && job.sink.out[i + 1] == '#';
        // The 16 are the 12 header codes plus 0x2B (quality 1), 0x22 (job name) and the layer's
        // 0x50 and 0x0B; only the refused ones go missing.
        EXPECT_EQ(records, 16 - c.refused.size());
    }
    // Zero run and job start.
    Job zero(DefaultPrintInfo(), DefaultOutputInfo(), {ColourLayer()});
    // The 2432-byte leading zero run and a 32-byte write starting with 0x1B are refused together,
    // and -415 is reported.
    zero.sink.refuse = [](const uint8_t *d, int32_t n, int32_t, bool) { return n == 2432 || (n == 32 && d[0] == 0x1B); };
    EXPECT_EQ(zero.First(), -415);
    Job text(DefaultPrintInfo(), DefaultOutputInfo(), {ColourLayer()});
    std::strcpy(text.pi.szJobName, "name");
    // The job name also goes out as a separate 5-byte write of the name and its terminator;
    // refusing that write gives -488.
    text.sink.refuse = [](const uint8_t *d, int32_t n, int32_t, bool) { return n == 5 && d[0] == 'n'; };
    EXPECT_EQ(text.First(), -488);
}

TEST(SendCmd, HeadFastMoveValues)
{
    for (uint8_t v : {0, 1, 2}) {
        PRINT_INFO pi = DefaultPrintInfo();
        pi.bHeadFastMove = v;
        Job job(pi, DefaultOutputInfo(), {ColourLayer()});
        // Value 2 is refused with -426 and sends no 0x08 record, yet End still produces a stream
        // that reads back without problems.
        EXPECT_EQ(job.First(), v == 2 ? -426 : 0);
        job.End();
        ztstream::Stream s = ztstream::Read(job.sink.out);
        ASSERT_TRUE(s.ok()) << s.Problems();
        if (v == 2) {
            EXPECT_EQ(s.Count(0x08), 0u);
        } else {
            std::vector<uint8_t> want(8, 0);
            want[0] = v;
            // 0 and 1 go into the first of eight payload bytes, and the other seven stay zero.
            EXPECT_EQ(Bytes(s.First(0x08)->payload, 8), want);
        }
    }
}

TEST(SendCmd, ChecksumRecordsFollowEveryChecksummedRecord)
{
    PRINT_INFO pi = DefaultPrintInfo();
    pi.byChecksumMode = 1;
    Job job(pi, DefaultOutputInfo(), {WhiteLayer(), ColourLayer()});
    ASSERT_EQ(job.First(), 0);
    const uint8_t line[5] = {0, 7, 0, 9, 0};
    // Before End writes the 13-byte preview, layer 1 gets a line number and one raster line.
    ASSERT_EQ(XVSendLineNoCmd(job.Layer(1), 3), 0);
    ASSERT_EQ(XVSendRasterCmd(job.Layer(1), line, 5, 2, 1, 0, XV_BINARIZATION_VARIABLE, 0), 0);
    const std::vector<uint8_t> png(13, 0x5A);
    ASSERT_EQ(job.End(png), 0);
    ztstream::Stream s = ztstream::Read(job.sink.out);
    ASSERT_TRUE(s.ok()) << s.Problems();
    // Even with the checksum records added, the output is still padded to whole 10240-byte blocks.
    EXPECT_EQ(job.sink.out.size() % 10240, 0u);
    /* Job start, 12 header records, per layer 0x50, 0x0B, 0x51, plus the line,
     * the raster record and the preview: each followed by one 0x31. */
    EXPECT_EQ(s.Count(0x31), 13u + 6 + 2 + 1);
    // Layer 1's checksum records before 0x54 follow its 0x50, 0x0B, 0x51, line and raster records
    // and are numbered 1 to 5, so the largest sequence number is 5.
    uint32_t seq1 = 0;
    for (auto *r : s.All(0x31))
        if (r->layer == 1 && r->offset < s.First(0x54)->offset)
            seq1 = std::max(seq1, BE32(r->payload));
    EXPECT_EQ(seq1, 5u); // the second writer counts its own records from 1
    pi.byChecksumMode = 2;
    Job bad(pi, DefaultOutputInfo(), {ColourLayer()});
    EXPECT_EQ(bad.First(), -445);
}

TEST(SendCmd, ClosingZeroRun)
{
    // XVSendLastNULL writes 2048 zero bytes and then pads to the next multiple of 10240, unless
    // that point is already on a boundary. 8192 + 2048 = 10240 needs nothing more, 0 gives 2048 +
    // 8192 = 10240, and 8196 + 2048 = 10244 needs 10236 more to reach 20480.
    struct Case {
        uint64_t total;
        size_t written;
    } cases[] = {
        {8192, 2048},                    // already a whole block
        {0, 10240},
        {8196, 2048 + 10236},
        {(uint64_t(1) << 32) + 100, 2048 + (10240 - ((uint64_t(1) << 32) + 100 + 2048) % 10240)},
    };
    for (const Case &c : cases) {
        ztstream::Sink sink;
        int32_t rc;
        _SENDCMD_PARAM *w = OpenXVSendCmd(&sink, ztstream::Sink::Send, 0, 0, 0, &rc);
        EXPECT_EQ(XVSendLastNULL(w, c.total), 0);
        EXPECT_EQ(sink.out.size(), c.written);
        // The total may pass 32 bits, as in the last case, and the sum must still be a whole
        // number of blocks.
        EXPECT_EQ((c.total + sink.out.size()) % 10240, 0u);
        CloseXVSendCmd(w);
    }
}

TEST(SendCmd, RasterRecords)
{
    ztstream::Sink sink;
    int32_t rc;
    _SENDCMD_PARAM *w = OpenXVSendCmd(&sink, ztstream::Sink::Send, 0, 0, 0, &rc);
    const uint8_t data[3] = {1, 2, 3};
    // Codes are 0x57 plus the slot for slots 0 to 3, 0x63 for slot 4 and 0x64 for slot 5, while
    // white 1 turns slot 1 into 0x5C. left and right are the arguments 2 and 1 times 8, or times 4
    // for the KQ13V4 cases below slot 4. Slot 4 with white 1 writes nothing, yet still returns 0.
    struct Case {
        int32_t slot;
        BINARIZATION_TYPE type;
        int8_t white;
        int32_t n;
        uint16_t code; // 0: nothing written
        uint16_t left, right;
    } cases[] = {
        {0, XV_BINARIZATION_VARIABLE, 0, 3, 0x57, 16, 8},
        {3, XV_BINARIZATION_KQ13V4, 0, 3, 0x5A, 8, 4},
        {2, XV_BINARIZATION_KQ13V4_WHITE_V2, 0, 3, 0x59, 8, 4},
        {4, XV_BINARIZATION_KQ13V4_WHITE_V2, 0, 3, 0x63, 16, 8},
        {5, XV_BINARIZATION_DITHER, 0, 0, 0x64, 16, 8},
        {1, XV_BINARIZATION_VARIABLE, 1, 3, 0x5C, 16, 8},
        {4, XV_BINARIZATION_VARIABLE, 1, 3, 0, 0, 0},
    };
    for (const Case &c : cases) {
        sink.out.clear();
        ASSERT_EQ(XVSendRasterCmd(w, data, c.n, c.slot, 2, 1, c.type, c.white), 0);
        if (c.code == 0) {
            EXPECT_TRUE(sink.out.empty());
            continue;
        }
        // A record is an 8-byte header, two 16-bit offsets and the data padded to 4: n = 3 gives
        // 12 + 4 = 16, and n = 0 gives 12.
        ASSERT_EQ(sink.out.size(), 12u + ((c.n + 3) & ~3));
        EXPECT_EQ(BE16(&sink.out[2]), c.code);
        EXPECT_EQ(BE32(&sink.out[4]), uint32_t(c.n + 4));
        EXPECT_EQ(BE16(&sink.out[8]), c.left);
        EXPECT_EQ(BE16(&sink.out[10]), c.right);
    }
    int8_t before = 7;
    EXPECT_EQ(XVGetWhetherBeforePrint(w, &before), 0);
    // After these raster sends the writer reports 0, replacing the 7.
    EXPECT_EQ(before, 0);
    // Slot 6 is out of range (-409); a negative length and a refused write both give -410.
    EXPECT_EQ(XVSendRasterCmd(w, data, 3, 6, 0, 0, XV_BINARIZATION_VARIABLE, 0), -409);
    EXPECT_EQ(XVSendRasterCmd(w, data, -1, 0, 0, 0, XV_BINARIZATION_VARIABLE, 0), -410);
    sink.RefuseCode(0x57);
    EXPECT_EQ(XVSendRasterCmd(w, data, 3, 0, 0, 0, XV_BINARIZATION_VARIABLE, 0), -410);
    // Compression type 3 gives -460. With 0x0B refused, the code depends on the type asked for:
    // -429 for off and -428 for zlib.
    EXPECT_EQ(XVSendCompressionCmd(w, COMPRESSION_TYPE(3)), -460);
    sink.RefuseCode(0x0B);
    EXPECT_EQ(XVSendCompressionCmd(w, XV_COMPRESSION_OFF), -429);
    EXPECT_EQ(XVSendCompressionCmd(w, XV_COMPRESSION_ZLIB), -428);
    CloseXVSendCmd(w);
}

TEST(SendCmd, PreviewRecordSizeAndPlace)
{
    // For kind 1, the preview record must follow the header records and come before the layers.
    // For kind 2, End places it after 0x53 and adds its 24 bytes to the trailer size.
    for (int32_t kind : {1, 2}) {
        OUTPUT_INFO oi = DefaultOutputInfo();
        oi.iOutputKind = kind;
        Job job(DefaultPrintInfo(), oi, {WhiteLayer(), ColourLayer()});
        ASSERT_EQ(job.First(), 0);
        uint32_t size = 0;
        const std::vector<uint8_t> png(13, 0xA5);
        if (kind == 1) {
            ASSERT_EQ(XVSendPreviewRecord(job.writers[0], png.data(), 13, &size), 0);
            // The 8-byte header plus the 13 bytes padded to 16.
            EXPECT_EQ(size, 24u);
            ASSERT_EQ(job.End(), 0);
        } else {
            ASSERT_EQ(job.End(png), 0);
        }
        ztstream::Stream s = ztstream::Read(job.sink.out);
        ASSERT_TRUE(s.ok()) << s.Problems();
        std::vector<uint16_t> codes = Codes(s);
        std::vector<uint16_t> want = kHeader;
        if (kind == 1)
            want.push_back(0x65);
        for (uint16_t c : {0x50, 0x0B, 0x51, 0x50, 0x0B, 0x51, 0x54, 0x53})
            want.push_back(c);
        if (kind == 2)
            want.push_back(0x65);
        EXPECT_EQ(codes, want);
        EXPECT_EQ(s.trailerSize, 64u + 152 + (kind == 2 ? 24 : 0));
        // The first byte of the first header record is 1 only for kind 1.
        EXPECT_EQ(s.First(0x6F)->payload[0], kind == 1);
    }
}

TEST(SendCmd, DotCountRecord)
{
    // The counts run from 100 to 123, so each expected value shows which index it came from, e.g.
    // 109 is c[9].
    int32_t c[24];
    for (int i = 0; i < 24; ++i)
        c[i] = 100 + i;
    const float e[8] = {1.0f, 2.0f, 3.0f, 4.0f, 10.0f, 2.5f, 0, 0};
    for (int8_t white : {0, 1}) {
        ztstream::Sink sink;
        int32_t rc;
        _SENDCMD_PARAM *w = OpenXVSendCmd(&sink, ztstream::Sink::Send, 0, 0, 2, &rc);
        ASSERT_EQ(XVSendDotNumCmd(w, c, e, white), 0);
        // The record is an 8-byte header, eight 16-byte entries and two 32-bit totals at payload
        // offsets 128 and 132.
        ASSERT_EQ(sink.out.size(), 144u); // to the output whatever the writer's index
        EXPECT_EQ(GetXVSendSize(w), 144u);
        const uint8_t *p = sink.out.data() + 8;
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(p[16 * i], i);
        if (white) {
            EXPECT_EQ(BE32(p + 4), 100u);      // entry 0: K
            EXPECT_EQ(BE32(p + 16 + 4), 109u); // entry 1: M
            EXPECT_EQ(BE32(p + 16 * 5 + 4), 0u);
        } else {
            // Without white, entries 0 and 3 carry sums of two counts: c[12] + c[15] and c[14] +
            // c[17].
            EXPECT_EQ(BE32(p + 4), 112u + 115);
            EXPECT_EQ(BE32(p + 16 * 3 + 12), 114u + 117);
            EXPECT_EQ(BE32(p + 16 * 4 + 4), 100u); // K
            EXPECT_EQ(BE32(p + 16 * 5 + 8), 110u); // M
            EXPECT_EQ(BE32(p + 16 * 6 + 4), 106u); // C
            EXPECT_EQ(BE32(p + 16 * 7 + 12), 105u); // Y
        }
        EXPECT_EQ(BE32(p + 128), 5u); // (12.5 x 4 + 5) / 10
        EXPECT_EQ(BE32(p + 132), 1u); // (10 + 5) / 10
        CloseXVSendCmd(w);
    }
    const float none[8] = {};
    ztstream::Sink sink;
    int32_t rc;
    _SENDCMD_PARAM *w = OpenXVSendCmd(&sink, ztstream::Sink::Send, 0, 0, 0, &rc);
    ASSERT_EQ(XVSendDotNumCmd(w, c, none, 0), 0);
    // All-zero floats give 0 in the first total.
    EXPECT_EQ(BE32(sink.out.data() + 8 + 128), 0u);
    // Null counts give -430. A refused 0x53 gives -477, so this is the 0x53 record seen at the end
    // of the job trailer.
    EXPECT_EQ(XVSendDotNumCmd(w, nullptr, none, 0), -430);
    sink.RefuseCode(0x53);
    EXPECT_EQ(XVSendDotNumCmd(w, c, none, 0), -477);
    CloseXVSendCmd(w);
}

TEST(SendCmd, LayerRecordPayload)
{
    // Each case builds the 16-byte layer payload from a layer, the default settings changed by
    // tweak, and the layer's index. It checks only the listed (offset, value) pairs.
    struct Case {
        const char *what;
        LAYER_INFO layer;
        int32_t index;
        void (*tweak)(PRINT_INFO &, OUTPUT_INFO &);
        std::vector<std::pair<int, uint8_t>> bytes;
    } cases[] = {
        {"colour", ColourLayer(), 0, [](PRINT_INFO &, OUTPUT_INFO &) {}, {{0, 1}, {1, 0}, {3, 1}, {4, 1}, {6, 0x04}, {7, 0xB0}, {10, 0}}},
        {"white one plane", WhiteLayer(), 0, [](PRINT_INFO &, OUTPUT_INFO &) {}, {{0, 0}, {1, 1}}},
        {"white twice", LAYER_INFO{0, 4, -1, 2, 1, 0}, 0, [](PRINT_INFO &, OUTPUT_INFO &) {}, {{1, 2}, {10, 2}}},
        {"two white planes", LAYER_INFO{0, 4, 5, 2, 1, 0}, 0, [](PRINT_INFO &, OUTPUT_INFO &) {}, {{1, 3}}},
        {"no white ink", WhiteLayer(), 0, [](PRINT_INFO &, OUTPUT_INFO &o) { o.bWhite = 0; }, {{1, 0}}},
        {"colour to white", ColourLayer(), 0, [](PRINT_INFO &p, OUTPUT_INFO &) { p.bColorToWhite = 1; }, {{0, 0}, {1, 1}}},
        {"step mode 4", LAYER_INFO{0, 4, -1, 0, 1, 3}, 0, [](PRINT_INFO &, OUTPUT_INFO &o) { o.iWhiteLayerMode = 4; }, {{2, 0x0C}}},
        {"step mode 3", LAYER_INFO{0, 4, -1, 0, 1, 1}, 0, [](PRINT_INFO &, OUTPUT_INFO &o) { o.iWhiteLayerMode = 3; }, {{14, 10}}},
        {"cut sheet standard", ColourLayer(), 0, [](PRINT_INFO &p, OUTPUT_INFO &) { p.iPrintMethod = 2; }, {{2, 0x3B}, {10, 0}}},
        {"cut sheet fine", ColourLayer(), 0, [](PRINT_INFO &p, OUTPUT_INFO &o) { p.iPrintMethod = 2; o.iQualityMode = 2; }, {{2, 0}, {10, 10}}},
        {"cut sheet multiple", ColourLayer(), 0, [](PRINT_INFO &p, OUTPUT_INFO &) { p.iPrintMethod = 2; p.bMultiple = 1; }, {{2, 0}, {10, 3}}},
        {"roll quality", ColourLayer(), 0, [](PRINT_INFO &p, OUTPUT_INFO &) { p.iPrintMethod = 1; p.iQuality = 2; }, {{2, 0x3B}, {10, 0}}},
        {"roll quality 3", ColourLayer(), 0, [](PRINT_INFO &p, OUTPUT_INFO &) { p.iPrintMethod = 1; p.iQuality = 3; }, {{10, 2}}},
        {"garment multiple", ColourLayer(), 0, [](PRINT_INFO &p, OUTPUT_INFO &) { p.bMultiple = 1; }, {{10, 2}}},
        {"pause", ColourLayer(), 0, [](PRINT_INFO &, OUTPUT_INFO &o) { o.bPause = 1; o.iPauseSpan = 7; }, {{11, 1}, {12, 7}}},
        {"divide first", WhiteLayer(), 0, [](PRINT_INFO &, OUTPUT_INFO &o) { o.bDivide = 1; o.iDivideSpan = 9; }, {{11, 0}, {12, 0}}},
        {"divide second", WhiteLayer(), 1, [](PRINT_INFO &, OUTPUT_INFO &o) { o.bDivide = 1; o.iDivideSpan = 9; }, {{11, 1}, {12, 9}}},
        {"double print", ColourLayer(), 0, [](PRINT_INFO &p, OUTPUT_INFO &) { p.iInk = 0; p.iDoublePrint = 2; }, {{11, 1}, {12, 45}, {14, 1}}},
        {"two-bit", ColourLayer(), 0, [](PRINT_INFO &, OUTPUT_INFO &o) { o.BinarizationType = 4; o.iResolutionV = 1; }, {{13, 5}, {8, 0x02}, {9, 0x58}}},
        {"film type", ColourLayer(), 0, [](PRINT_INFO &p, OUTPUT_INFO &o) { o.BinarizationType = 5; p.iCompressionType = 2; }, {{13, 1}, {4, 0}}},
    };
    for (const Case &c : cases) {
        PRINT_INFO pi = DefaultPrintInfo();
        OUTPUT_INFO oi = DefaultOutputInfo();
        c.tweak(pi, oi);
        uint8_t out[16];
        // The divide cases differ only in index: only index 1 gets flag 1 and span 9 at bytes 11
        // and 12.
        XVBuildLayerPayload(c.layer, pi, oi, c.index, out);
        for (auto [at, value] : c.bytes)
            EXPECT_EQ(out[at], value) << c.what << " byte " << at;
    }
}

TEST(SendCmd, NullWriters)
{
    // Every call rejects the -1 handle just as it rejects null, each function with its own code,
    // and the size query returns 0.
    auto *minus1 = reinterpret_cast<_SENDCMD_PARAM *>(intptr_t(-1));
    const int32_t c[24] = {};
    const float e[8] = {};
    int8_t out;
    uint32_t size;
    for (_SENDCMD_PARAM *w : {static_cast<_SENDCMD_PARAM *>(nullptr), minus1}) {
        EXPECT_EQ(CloseXVSendCmd(w), -458);
        EXPECT_EQ(GetXVSendSize(w), 0u);
        EXPECT_EQ(XVSendFirstCmd(w, ColourLayer(), DefaultPrintInfo(), DefaultOutputInfo(), 1, 1), -442);
        EXPECT_EQ(XVSendCompressionCmd(w, XV_COMPRESSION_TIFF), -402);
        EXPECT_EQ(XVSendRasterCmd(w, nullptr, 0, 0, 0, 0, XV_BINARIZATION_VARIABLE, 0), -408);
        EXPECT_EQ(XVSendLineNoCmd(w, 1), -439);
        EXPECT_EQ(XVSendEndGraphicCmd(w), -413);
        EXPECT_EQ(XVSendJobLayoutCmd(w, 1), -430);
        EXPECT_EQ(XVSendJobLayoutCmd_BODY(w), -482);
        EXPECT_EQ(XVSendDotNumCmd(w, c, e, 0), -430);
        EXPECT_EQ(XVSendTempFileData(w), -483);
        EXPECT_EQ(XVSendEndJobCmd(w, 1, 0), -459);
        EXPECT_EQ(XVSendLastNULL(w, 0), -446);
        EXPECT_EQ(XVSendJobChkSumCmd(w, nullptr), -456);
        EXPECT_EQ(XVGetWhetherBeforePrint(w, &out), -463);
        EXPECT_EQ(XVSendPreviewRecord(w, nullptr, 0, &size), -489);
        EXPECT_EQ(XVSendNULLCmd(w, 4), -416);
    }
}

TEST(SendCmd, JobChecksumAddsTwoWriters)
{
    ztstream::Sink sink;
    int32_t rc;
    _SENDCMD_PARAM *a = OpenXVSendCmd(&sink, ztstream::Sink::Send, 0, 0, 0, &rc);
    // Writer a has index 0 and writes to the output; b has index 1 and writes to the sink's
    // temporary buffer 1, where the second sum is read from.
    _SENDCMD_PARAM *b = OpenXVSendCmd(&sink, ztstream::Sink::Send, 0, 0, 1, &rc);
    ASSERT_EQ(XVSendLineNoCmd(a, 0x0102), 0);
    ASSERT_EQ(XVSendLineNoCmd(b, 0x0304), 0);
    // Each line-number record is 16 bytes, summed by WordSum.
    const uint32_t sumA = ztstream::WordSum(sink.out.data(), 16);
    const uint32_t sumB = ztstream::WordSum(sink.temp[1].data(), 16);
    sink.out.clear();
    ASSERT_EQ(XVSendJobChkSumCmd(b, a), 0);
    // The job checksum record is 16 bytes: code 0x32 at byte 2, a 16-bit 8 at byte 4, and the sum
    // of both writers' sums at byte 6. It goes to the output even though b writes elsewhere.
    ASSERT_EQ(sink.out.size(), 16u); // to the output, not the writer's file
    EXPECT_EQ(BE16(&sink.out[2]), 0x32);
    EXPECT_EQ(BE16(&sink.out[4]), 8);
    EXPECT_EQ(BE32(&sink.out[6]), sumA + sumB);
    // 10241 zero bytes, one more than a block, are refused with -416.
    EXPECT_EQ(XVSendNULLCmd(a, 10241), -416);
    CloseXVSendCmd(a);
    CloseXVSendCmd(b);
}

/*
 * Checks the stream reader against a small good job. Each listed kind of damage to that job must
 * make the read fail. Random byte changes and truncations must be read without touching memory
 * outside the buffer. The sink must move a temporary buffer onto its output when flushed.
 */
#include <gtest/gtest.h>

#include "StreamJob.h"

namespace {

// Builds a whole job with the given checksum mode: one raster line on layer 0 between First and
// End. It returns the bytes the job's sink collected.
std::vector<uint8_t> GoodStream(uint8_t checksumMode)
{
    PRINT_INFO pi = DefaultPrintInfo();
    pi.byChecksumMode = checksumMode;
    Job job(pi, DefaultOutputInfo(), {WhiteLayer(), ColourLayer()});
    job.First();
    const uint8_t line[6] = {0, 1, 2, 3, 0, 0};
    XVSendLineNoCmd(job.Layer(0), 0);
    XVSendRasterCmd(job.Layer(0), line + 1, 3, 4, 1, 2, XV_BINARIZATION_VARIABLE, 0);
    job.End();
    return job.sink.out;
}

// Offset of the first record with the given code. The result of First is dereferenced unchecked,
// so the code must occur in v.
size_t Find(const std::vector<uint8_t> &v, uint16_t code)
{
    ztstream::Stream s = ztstream::Read(v);
    return s.First(code)->offset;
}

} // namespace

TEST(ZtStream, FindsEachKindOfDamage)
{
    ASSERT_TRUE(ztstream::Read(GoodStream(1)).ok());
    struct Case {
        const char *what;
        void (*damage)(std::vector<uint8_t> &);
    } cases[] = {
        {"checksummed byte changed", [](std::vector<uint8_t> &v) { v[Find(v, 0x2D) + 20] ^= 1; }},
        {"padding not zero", [](std::vector<uint8_t> &v) { v[Find(v, 0x34) + 8 + 7] = 1; }},
        {"length past the end", [](std::vector<uint8_t> &v) { v[Find(v, 0x53) + 4] = 0x7F; }},
        {"cut short", [](std::vector<uint8_t> &v) { v.resize(v.size() - 4); }},
        {"job end id", [](std::vector<uint8_t> &v) { v[ztstream::Read(v).endOffset + 8] ^= 1; }},
        {"trailer size", [](std::vector<uint8_t> &v) { v[ztstream::Read(v).endOffset + 15] ^= 4; }},
        {"closing zeros", [](std::vector<uint8_t> &v) { v[v.size() - 1] = 1; }},
        {"layout block size", [](std::vector<uint8_t> &v) { v[Find(v, 0x54) + 8 + 19] ^= 4; }},
        {"layer count", [](std::vector<uint8_t> &v) { v[2432 + 13] = 3; }},
    };
    // Each case starts from a fresh good stream, so every read sees exactly one kind of damage.
    for (const Case &c : cases) {
        std::vector<uint8_t> v = GoodStream(1);
        c.damage(v);
        EXPECT_FALSE(ztstream::Read(v).ok()) << c.what;
    }
}

TEST(ZtStream, RandomDamageIsReportedNeverReadPast)
{
    const std::vector<uint8_t> good = GoodStream(1);
    // A fixed seed makes all 300 trials the same on every run; next is a 32-bit linear
    // congruential step that wraps modulo 2^32.
    uint32_t x = 12345;
    auto next = [&x]() { return x = x * 1103515245u + 12345u; };
    for (int t = 0; t < 300; ++t) {
        std::vector<uint8_t> v(good);
        // Changes one to four bytes per trial (1 + t % 4). Every change falls between 2432 bytes
        // in and 4096 bytes before the end, since the largest index is size - 4097.
        for (int k = 0; k < 1 + t % 4; ++k)
            v[2432 + (next() >> 8) % (v.size() - 2432 - 4096)] = uint8_t(next() >> 16);
        // Every third trial also truncates to a length in [0, size - 1], so an empty stream can
        // occur.
        if (t % 3 == 0)
            v.resize((next() >> 4) % v.size());
        ztstream::Read(v); // under ASan: never reads outside v
    }
}

TEST(ZtStream, SinkFlushAppendsTemporaryFile)
{
    ztstream::Sink sink;
    const uint8_t a[3] = {1, 2, 3};
    // The three bytes land in temporary buffer 2, which then holds four. A call with no data and a
    // last argument of 1 appends that buffer to out and empties it. Index 4 is refused with -1.
    EXPECT_EQ(ztstream::Sink::Send(a, 3, &sink, 1, 2, 0), 3);
    EXPECT_EQ(sink.temp[2].size(), 4u);
    EXPECT_EQ(ztstream::Sink::Send(nullptr, 0, &sink, 0, 2, 1), 0);
    EXPECT_EQ(sink.out, (std::vector<uint8_t>{1, 2, 3, 0}));
    EXPECT_TRUE(sink.temp[2].empty());
    EXPECT_EQ(ztstream::Sink::Send(a, 3, &sink, 0, 4, 0), -1);
}

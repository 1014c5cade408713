// The output sink: padding with one residue, the temporary files, the copy
// in 2,048-byte chunks and every failure code.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "SendData.h"

namespace {

// Flushes first so bytes still in the stdio buffer reach the file, then rewinds and reads to EOF,
// which leaves the stream at its end.
std::vector<uint8_t> Contents(FILE *f)
{
    std::fflush(f);
    std::vector<uint8_t> v;
    std::rewind(f);
    int c;
    while ((c = std::fgetc(f)) != EOF)
        v.push_back(uint8_t(c));
    return v;
}

// One XVSendData call and the code it must return; pad and flush are used as 0 or 1, and index 0
// means the output stream itself while 1 to 3 are temporary files.
struct Write {
    int32_t length;
    int8_t pad;
    int32_t index;
    int8_t flush;
    int32_t rc;
};

TEST(SendData, PaddingAndTemporaryFiles)
{
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Padding goes to a multiple of 4 over everything sent so far: "5 padded" gives 8; in "shared
    // residue", 3 bytes to the output plus 2 padded bytes to file 1 make 5, so 3 zeros follow,
    // file 1 holds 5 bytes, and its copy gives 3 + 5 = 8. Index 4 or -1 gets -494, flushing an
    // index with nothing to copy gets -495, and a negative length gets -401 at index 0 and -491 at
    // a temporary index.
    const struct {
        const char *name;
        std::vector<Write> writes;
        size_t outputSize;
    } cases[] = {
        {"5 padded", {{5, 1, 0, 0, 0}}, 8},
        {"5 then 2 padded", {{5, 0, 0, 0, 0}, {2, 1, 0, 0, 0}}, 8},
        {"4 padded adds nothing", {{4, 1, 0, 0, 0}}, 4},
        {"unpadded stays", {{3, 0, 0, 0, 0}}, 3},
        // The residue is shared: 3 bytes to the output, then 2 padded bytes
        // to a temporary file take 3 zeros, and the copy moves all 5.
        {"shared residue", {{3, 0, 0, 0, 0}, {2, 1, 1, 0, 0}, {0, 0, 1, 1, 0}}, 3 + 5},
        {"flush twice", {{6, 0, 2, 0, 0}, {0, 0, 2, 1, 0}, {0, 0, 2, 1, -495}}, 6},
        {"index 4", {{1, 0, 4, 0, -494}, {0, 0, 4, 1, -495}}, 0},
        {"index -1", {{1, 0, -1, 0, -494}, {0, 0, -1, 1, -495}}, 0},
        {"flush output", {{0, 0, 0, 1, -495}}, 0},
        {"negative length", {{-1, 0, 0, 0, -401}, {-1, 0, 3, 0, -491}}, 0},
    };
    for (const auto &c : cases) {
        FILE *out = std::tmpfile();
        ASSERT_TRUE(out);
        SENDDATA_PARAM *s = OpenSendDataParam(out);
        // Failure is reported as the pointer value -1, not as null.
        ASSERT_NE(s, reinterpret_cast<SENDDATA_PARAM *>(intptr_t(-1)));
        for (const Write &w : c.writes)
            EXPECT_EQ(XVSendData(w.flush ? nullptr : bytes, w.length, s, w.pad, w.index, w.flush), w.rc) << c.name;
        EXPECT_EQ(CloseXVSendDataParam(s), 0);
        EXPECT_EQ(Contents(out).size(), c.outputSize) << c.name;
        std::fclose(out);
    }
}

TEST(SendData, CopyKeepsOrderAcrossChunks)
{
    FILE *out = std::tmpfile();
    SENDDATA_PARAM *s = OpenSendDataParam(out);
    // 4,096 bytes: two full chunks and an empty read end the copy.
    std::vector<uint8_t> layer(4096 + 2048 + 7);
    for (size_t i = 0; i < layer.size(); ++i)
        layer[i] = uint8_t(i * 7 + 3);
    ASSERT_EQ(XVSendData(layer.data(), 4096, s, 0, 3, 0), 0);
    ASSERT_EQ(XVSendData(nullptr, 0, s, 0, 3, 1), 0);
    ASSERT_EQ(XVSendData(layer.data(), int32_t(layer.size()), s, 0, 1, 0), 0);
    ASSERT_EQ(XVSendData(nullptr, 0, s, 0, 1, 1), 0);
    EXPECT_EQ(CloseXVSendDataParam(s), 0);
    // Index 3 is copied before index 1, so the output holds the bytes in flush order, not write
    // order.
    std::vector<uint8_t> expected(layer.begin(), layer.begin() + 4096);
    expected.insert(expected.end(), layer.begin(), layer.end());
    EXPECT_EQ(Contents(out), expected);
    std::fclose(out);
}

// A full device: unbuffered writes fail at once.
TEST(SendData, ShortWrites)
{
    FILE *full = std::fopen("/dev/full", "wb");
    ASSERT_TRUE(full);
    std::setvbuf(full, nullptr, _IONBF, 0);
    SENDDATA_PARAM *s = OpenSendDataParam(full);
    const uint8_t bytes[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(XVSendData(bytes, 5, s, 0, 0, 0), -401);
    // This write goes to a temporary file, not the full device, so it succeeds; the failure shows
    // only when the copy runs and returns -493.
    EXPECT_EQ(XVSendData(bytes, 5, s, 0, 2, 0), 0);
    EXPECT_EQ(XVSendData(nullptr, 0, s, 0, 2, 1), -493);
    EXPECT_EQ(XVSendData(nullptr, 0, s, 0, 2, 1), -495); // closed after the failed copy
    EXPECT_EQ(CloseXVSendDataParam(s), 0);
    std::fclose(full);

    // Both null and the -1 failure value are refused with -2.
    EXPECT_EQ(CloseXVSendDataParam(nullptr), -2);
    EXPECT_EQ(CloseXVSendDataParam(reinterpret_cast<SENDDATA_PARAM *>(intptr_t(-1))), -2);
    EXPECT_EQ(XVSendData(bytes, 5, nullptr, 0, 0, 0), -401);
    // A zero-length write returns 0 even on a real stream.
    EXPECT_EQ(WriteSendData(bytes, 0, stdout), 0);
}

} // namespace

#include <gtest/gtest.h>
#include <unistd.h>

#include "ChunkCopy.h"
#include "TestFolder.h"
#include "ZtImageFiles.h"

using ztimagefiles::Bytes;
using ztimagefiles::PngChunk;

namespace {

// The program under test, allowed no allocation above 8 MB, so a chunk held
// whole in memory instead of streamed fails.
std::string Command(const std::string &args)
{
    return "ASAN_OPTIONS=\"$ASAN_OPTIONS:max_allocation_size_mb=8:allocator_may_return_null=1\" " +
           Quote(CHROMSTRIP_BIN) + " " + args;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes b;
    for (const Bytes &p : parts)
        b.insert(b.end(), p.begin(), p.end());
    return b;
}

Bytes Chunk(const std::string &type, size_t n)
{
    return ztimagefiles::ChunkBytes({type, Bytes(n, uint8_t(n))});
}

} // namespace

TEST(Chromstrip, RemovesExactlyTheProfileChunks)
{
    const Bytes sig = ztimagefiles::PngFile({});
    const Bytes ihdr = Chunk("IHDR", 13), idat = Chunk("IDAT", 100), iend = Chunk("IEND", 0);
    const Bytes chrm = Chunk("cHRM", 32), iccp = Chunk("iCCP", 300), text = Chunk("tEXt", 20);
    const Bytes head = Cat({sig, ihdr});
    // A chunk header alone: its length field and type.
    auto header = [](uint32_t n, const char *type) {
        return Bytes({uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), uint8_t(type[0]),
                      uint8_t(type[1]), uint8_t(type[2]), uint8_t(type[3])});
    };
    const Bytes big = Chunk("zTXt", 20 << 20); // streamed, never held whole
    struct Case {
        const char *what;
        Bytes in, want;
    } cases[] = {
        {"no profile chunks", Cat({head, text, idat, iend}), Cat({head, text, idat, iend})},
        {"both", Cat({head, chrm, iccp, idat, iend}), Cat({head, idat, iend})},
        {"case differs", Cat({head, Chunk("chrm", 4), Chunk("CHRM", 4), Chunk("iCCp", 4), Chunk("ICCP", 4), iend}),
         Cat({head, Chunk("chrm", 4), Chunk("CHRM", 4), Chunk("iCCp", 4), Chunk("ICCP", 4), iend})},
        {"after IEND", Cat({head, idat, iend, text, chrm}), Cat({head, idat, iend, text})},
        {"length cut after 1 byte", Cat({head, iend, {0}}), Cat({head, iend})},
        {"length cut after 3 bytes", Cat({head, iend, {0, 0, 1}}), Cat({head, iend})},
        {"type cut", Cat({head, {0, 0, 0, 4, 't', 'E'}}), Cat({head, {0, 0, 0, 4, 't', 'E'}})},
        {"skipped chunk longer than the file", Cat({head, header(1000, "cHRM"), Bytes(10, 7)}), head},
        {"chunk cut in its data", Cat({head, header(100, "tEXt"), Bytes(50, 7)}),
         Cat({head, header(100, "tEXt"), Bytes(50, 7)})},
        {"length near 4 GiB", Cat({head, header(0xFFFFFFF0u, "tEXt"), Bytes(10, 7)}),
         Cat({head, header(0xFFFFFFF0u, "tEXt"), Bytes(10, 7)})},
        {"big chunk", Cat({head, chrm, big, iend}), Cat({head, big, iend})},
    };
    TestFolder dir;
    for (const Case &c : cases) {
        ASSERT_TRUE(ztimagefiles::WriteFile(dir / "in.png", c.in));
        const RunResult r = RunCommand(dir, Command(Quote(dir / "in.png") + " " + Quote(dir / "out.png")));
        EXPECT_EQ(r.status, 0) << c.what << ": " << r.out << r.err;
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_TRUE(ztimagefiles::ReadFile(dir / "out.png") == c.want) << c.what;
    }
}

TEST(Chromstrip, MessagesAndExitStatus)
{
    TestFolder dir;
    const Bytes png = ztimagefiles::PngFile({{"IHDR", Bytes(13, 1)}, {"cHRM", Bytes(32, 2)}, {"IEND", {}}});
    ASSERT_TRUE(ztimagefiles::WriteFile(dir / "in.png", png));
    ASSERT_TRUE(ztimagefiles::WriteFile(dir / "short.png", Bytes(png.begin(), png.begin() + 5)));
    ASSERT_TRUE(ztimagefiles::WriteFile(dir / "jpeg.png", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'}));
    ASSERT_EQ(link((dir / "in.png").c_str(), (dir / "hard.png").c_str()), 0);
    ASSERT_EQ(symlink((dir / "in.png").c_str(), (dir / "soft.png").c_str()), 0);
    const std::string in = Quote(dir / "in.png");
    struct Case {
        const char *what;
        std::string args, out;
        const char *emptyOutput; // a file left behind empty
    } cases[] = {
        {"no arguments", "", "file read open error\n", nullptr},
        {"missing input", Quote(dir / "missing.png") + " " + Quote(dir / "o1.png"), "file read open error\n", nullptr},
        {"no output name", in, "file write open error\n", nullptr},
        {"output folder missing", in + " " + Quote(dir / "no/o.png"), "file write open error\n", nullptr},
        {"short file", Quote(dir / "short.png") + " " + Quote(dir / "o2.png"), "not PNG file\n\n", "o2.png"},
        {"not a PNG", Quote(dir / "jpeg.png") + " " + Quote(dir / "o3.png"), "not PNG file\n\n", "o3.png"},
        {"output is the input", in + " " + in, "file write open error\n", nullptr},
        {"output a hard link to the input", in + " " + Quote(dir / "hard.png"), "file write open error\n", nullptr},
        {"output a link to the input", in + " " + Quote(dir / "soft.png"), "file write open error\n", nullptr},
        {"disk full", in + " /dev/full", "file write error\n", nullptr},
    };
    for (const Case &c : cases) {
        const RunResult r = RunCommand(dir, Command(c.args));
        EXPECT_EQ(r.status, 255) << c.what;
        EXPECT_EQ(r.out, c.out) << c.what;
        if (c.emptyOutput) {
            EXPECT_EQ(access((dir / c.emptyOutput).c_str(), F_OK), 0) << c.what;
            EXPECT_TRUE(ztimagefiles::ReadFile(dir / c.emptyOutput).empty()) << c.what;
        }
        EXPECT_TRUE(ztimagefiles::ReadFile(dir / "in.png") == png) << c.what << ": the input changed";
    }
    EXPECT_FALSE(access((dir / "o1.png").c_str(), F_OK) == 0);
}

TEST(Chromstrip, SignatureAndProfileTests)
{
    const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const uint8_t other[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x00};
    EXPECT_TRUE(chromstrip::checkSignature(sig, 8));
    EXPECT_FALSE(chromstrip::checkSignature(other, 8));
    EXPECT_TRUE(chromstrip::checkSignature(other, 7));
    for (const char *t : {"cHRM", "iCCP"})
        EXPECT_TRUE(chromstrip::checkProfile(reinterpret_cast<const uint8_t *>(t), 4)) << t;
    for (const char *t : {"CHRM", "chrm", "iCCp", "sRGB", "IDAT"})
        EXPECT_FALSE(chromstrip::checkProfile(reinterpret_cast<const uint8_t *>(t), 4)) << t;
}

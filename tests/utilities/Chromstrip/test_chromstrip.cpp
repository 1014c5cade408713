/*
 * Runs the chromstrip program on generated PNG files. The program must drop exactly the cHRM and
 * iCCP chunks, matching type case exactly, and copy everything else byte for byte, including
 * truncated tails and a chunk too big to hold in memory. Each refusal must exit with 255 and print
 * its message on standard output, and no refused run may change the input. FIFOs, outputs planted
 * by another user and outputs that cannot be written whole get their own checks. The signature and
 * chunk-type helpers are also checked directly.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ChunkCopy.h"
#include "TestFolder.h"
#include "ZtImageFiles.h"
#include "special_files.h"

using ztimagefiles::Bytes;
using ztimagefiles::PngChunk;

namespace {

// The program under test, allowed no allocation above 8 MB, so a chunk held
// whole in memory instead of streamed fails.
std::string Command(const std::string &args)
{
    // The limits are appended to any ASan options already set. allocator_may_return_null turns an
    // allocation over 8 MB into a failed call instead of an abort. A program that held the 20 MiB
    // chunk whole would therefore fail its run rather than crash the harness.
    return "ASAN_OPTIONS=\"$ASAN_OPTIONS:max_allocation_size_mb=8:allocator_may_return_null=1\" " +
           Quote(CHROMSTRIP_BIN) + " " + args;
}

// Joins the parts in order; an empty list gives an empty result.
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes b;
    for (const Bytes &p : parts)
        b.insert(b.end(), p.begin(), p.end());
    return b;
}

// Chunk bytes from ChunkBytes with n data bytes, each equal to n truncated to 8 bits. For example,
// Chunk("IDAT", 100) carries 100 bytes of value 100.
Bytes Chunk(const std::string &type, size_t n)
{
    return ztimagefiles::ChunkBytes({type, Bytes(n, uint8_t(n))});
}

} // namespace

TEST(Chromstrip, RemovesExactlyTheProfileChunks)
{
    // A file built from no chunks, used as the opening bytes of every input.
    const Bytes sig = ztimagefiles::PngFile({});
    const Bytes ihdr = Chunk("IHDR", 13), idat = Chunk("IDAT", 100), iend = Chunk("IEND", 0);
    const Bytes chrm = Chunk("cHRM", 32), iccp = Chunk("iCCP", 300), text = Chunk("tEXt", 20);
    const Bytes head = Cat({sig, ihdr});
    // A chunk header alone: its length field and type.
    auto header = [](uint32_t n, const char *type) {
        // Big-endian length, then the four type letters; header(1000, "cHRM") gives 0, 0, 3, 232,
        // then c, H, R, M.
        return Bytes({uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), uint8_t(type[0]),
                      uint8_t(type[1]), uint8_t(type[2]), uint8_t(type[3])});
    };
    // 20 << 20 is 20,971,520 data bytes, beyond the 8 MB allocation cap set in Command.
    const Bytes big = Chunk("zTXt", 20 << 20); // streamed, never held whole
    // Truncated tails behave as follows. A cut length field is dropped, while a cut type or cut
    // chunk data is copied as it stands. A profile chunk whose length runs past the end is dropped
    // from its header on. A kept chunk whose length is near 4 GiB is copied, not rejected.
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
    // One folder serves every case; in.png and out.png are overwritten by each one.
    TestFolder dir;
    for (const Case &c : cases) {
        ASSERT_TRUE(ztimagefiles::WriteFile(dir / "in.png", c.in));
        const RunResult r = RunCommand(dir, Command(Quote(dir / "in.png") + " " + Quote(dir / "out.png")));
        EXPECT_EQ(r.status, 0) << c.what << ": " << r.out << r.err;
        EXPECT_EQ(r.out, "") << c.what;
        // The output must equal want exactly, byte for byte.
        EXPECT_TRUE(ztimagefiles::ReadFile(dir / "out.png") == c.want) << c.what;
    }
}

TEST(Chromstrip, MessagesAndExitStatus)
{
    TestFolder dir;
    const Bytes png = ztimagefiles::PngFile({{"IHDR", Bytes(13, 1)}, {"cHRM", Bytes(32, 2)}, {"IEND", {}}});
    ASSERT_TRUE(ztimagefiles::WriteFile(dir / "in.png", png));
    // The first five bytes of a valid file, too short to hold the eight-byte PNG signature.
    ASSERT_TRUE(ztimagefiles::WriteFile(dir / "short.png", Bytes(png.begin(), png.begin() + 5)));
    // The start of a JPEG/JFIF file, so the signature check fails on the first byte.
    ASSERT_TRUE(ztimagefiles::WriteFile(dir / "jpeg.png", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'}));
    // A hard link and a symbolic link to the input, both of which must be refused as outputs.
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
        {"a device as output", in + " /dev/full", "file write open error\n", nullptr},
    };
    // Every case exits with 255 with its message on standard output, and the input must be
    // byte-identical afterwards.
    for (const Case &c : cases) {
        const RunResult r = RunCommand(dir, Command(c.args));
        EXPECT_EQ(r.status, 255) << c.what;
        EXPECT_EQ(r.out, c.out) << c.what;
        // For a bad signature the output already exists and stays empty, so the output is created
        // before the signature is read.
        if (c.emptyOutput) {
            EXPECT_EQ(access((dir / c.emptyOutput).c_str(), F_OK), 0) << c.what;
            EXPECT_TRUE(ztimagefiles::ReadFile(dir / c.emptyOutput).empty()) << c.what;
        }
        EXPECT_TRUE(ztimagefiles::ReadFile(dir / "in.png") == png) << c.what << ": the input changed";
    }
    // A missing input fails before any output is created, so o1.png never appears.
    EXPECT_FALSE(access((dir / "o1.png").c_str(), F_OK) == 0);
}

// Both names hold regular files: a FIFO at either fails at once and is never
// opened. A file another user planted at the output's name is never written
// into: root replaces the name with a file of its own, another caller is
// refused. A copy that cannot be written whole leaves the old output as it
// was, mode and all.
TEST(Chromstrip, CallerFiles)
{
    TestFolder dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 01777), 0); // everyone's, sticky, like /tmp
    // The 64 KiB tEXt chunk makes the file larger than one 512-byte block, so the ulimit -f 1 run
    // below cannot write it whole.
    const Bytes png = ztimagefiles::PngFile({{"IHDR", Bytes(13, 1)}, {"tEXt", Bytes(64 << 10, 3)}, {"IEND", {}}});
    const std::string in = dir / "in.png", out = dir / "out.png", fifo = dir / "pipe.png";
    ASSERT_TRUE(ztimagefiles::WriteFile(in, png));
    ASSERT_EQ(chmod(in.c_str(), 0644), 0);
    // timeout sends TERM after 20 seconds and KILL 5 seconds later, so a program blocked opening a
    // FIFO cannot hang the run.
    const std::string bounded = "timeout -k 5 20 env ";
    const struct {
        const char *what;
        std::string args, out;
    } fifos[] = {
        {"a FIFO as input", Quote(fifo) + " " + Quote(out), "file read open error\n"},
        {"a FIFO as output", Quote(in) + " " + Quote(fifo), "file write open error\n"},
    };
    // Each case makes a fresh FIFO and expects watch.Opened() to stay false, with the name still a
    // FIFO afterwards.
    for (const auto &c : fifos) {
        ASSERT_TRUE(specialfiles::MakeFifo(fifo));
        specialfiles::OpenWatch watch(fifo);
        ASSERT_TRUE(watch.ok());
        const RunResult r = RunCommand(dir, bounded + Command(c.args));
        EXPECT_EQ(r.status, 255) << c.what << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.what;
        EXPECT_FALSE(watch.Opened()) << c.what;
        EXPECT_TRUE(specialfiles::IsFifo(fifo)) << c.what;
    }
    ::unlink(fifo.c_str());

    {
        specialfiles::Planted planted(out);
        ASSERT_TRUE(planted.ok());
        // setpriv runs the program with real and effective user and group set to kCaller and no
        // supplementary groups.
        const std::string other = "setpriv --reuid=" + std::to_string(specialfiles::kCaller) + " --regid=" +
                                  std::to_string(specialfiles::kCaller) + " --clear-groups env ";
        RunResult r = RunCommand(dir, bounded + other + Command(Quote(in) + " " + Quote(out)));
        EXPECT_EQ(r.status, 255) << r.err;
        EXPECT_EQ(r.out, "file write open error\n");
        EXPECT_TRUE(planted.Untouched());
        EXPECT_TRUE(planted.StillThere());
        // The same command as the test's own user must succeed. The planted file stays untouched
        // and its name now holds a file owned by geteuid().
        r = RunCommand(dir, bounded + Command(Quote(in) + " " + Quote(out)));
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_TRUE(planted.Untouched());
        EXPECT_TRUE(planted.ReplacedBy(geteuid()));
        EXPECT_TRUE(ztimagefiles::ReadFile(out) == png);
    }

    // An existing output with mode 0600. A failed copy must leave both its contents and its mode
    // alone, and a later successful copy must keep the mode.
    ASSERT_TRUE(ztimagefiles::WriteFile(out, {'o', 'l', 'd'}));
    ASSERT_EQ(chmod(out.c_str(), 0600), 0);
    struct stat st;
    // Writes end at the first 512-byte block, with an error rather than a signal.
    RunResult r = RunCommand(dir, "trap '' XFSZ; ulimit -f 1; " + Command(Quote(in) + " " + Quote(out)));
    EXPECT_EQ(r.status, 255) << r.err;
    EXPECT_EQ(r.out, "file write error\n");
    EXPECT_TRUE(ztimagefiles::ReadFile(out) == Bytes({'o', 'l', 'd'}));
    ASSERT_EQ(stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Without the size limit the same copy succeeds and still keeps mode 0600.
    r = RunCommand(dir, Command(Quote(in) + " " + Quote(out)));
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(ztimagefiles::ReadFile(out) == png);
    ASSERT_EQ(stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Nothing is left but the input and the output.
    const std::filesystem::directory_iterator files(dir.path());
    // Exactly two entries, so neither run left a temporary file behind; RunCommand removes its own
    // capture files.
    EXPECT_EQ(std::distance(begin(files), end(files)), 2);
}

TEST(Chromstrip, SignatureAndProfileTests)
{
    const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const uint8_t other[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x00};
    EXPECT_TRUE(chromstrip::checkSignature(sig, 8));
    EXPECT_FALSE(chromstrip::checkSignature(other, 8));
    // With a length of 7 the differing eighth byte is not compared, so only as many bytes as given
    // are checked.
    EXPECT_TRUE(chromstrip::checkSignature(other, 7));
    // Only the exact spellings cHRM and iCCP count as profile chunks; case variants and other
    // types do not.
    for (const char *t : {"cHRM", "iCCP"})
        EXPECT_TRUE(chromstrip::checkProfile(reinterpret_cast<const uint8_t *>(t), 4)) << t;
    for (const char *t : {"CHRM", "chrm", "iCCp", "sRGB", "IDAT"})
        EXPECT_FALSE(chromstrip::checkProfile(reinterpret_cast<const uint8_t *>(t), 4)) << t;
}

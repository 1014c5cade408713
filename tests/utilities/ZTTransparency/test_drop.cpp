/*
 * Checks the drop path without a window: how an output name is formed beside its input, which
 * drags are accepted, how a drop converts each file and reports a status per file, how FIFOs and
 * the file-mode mask are handled, and how the built binary maps failures to exit codes. The pure
 * functions outputName and draggingEntered are fed tables of cases. The conversion tests write
 * real pictures into a TestFolder and inspect the files left behind. The command-line test runs
 * the binary through RunCommand and reads its exit status and standard error.
 */
#include <sys/stat.h>

#include "DropController.h"
#include "RouteTest.h"
#include "special_files.h"

using namespace zttest;

namespace {

// Repeats `s` n times, and n = 0 gives an empty string; the tests use it to build names of an
// exact length, e.g. Times("n", 243) is 243 characters.
std::string Times(const std::string &s, size_t n)
{
    std::string r;
    for (size_t i = 0; i < n; ++i)
        r += s;
    return r;
}

} // namespace

TEST(Drop, OutputNameCutsOnlyTheFileName)
{
    // The emoji is 4 UTF-8 bytes and the euro sign 3, so a name can pass the 255-byte limit long
    // before the path reaches 246 units.
    const std::string emoji = "\xF0\x9F\x98\x80", euro = "\xE2\x82\xAC"; // 2 and 1 UTF-16 units
    const std::string longFolder = "/" + Times("d", 248) + "/";
    // The table expects the path before "_out.png" to be cut to at most 246 UTF-16 units by
    // shortening only the file name. In the 300-unit case the folder part is 200 units, so 46 of
    // the 100 name characters remain (200 + 46 = 246). A folder already over 246 units leaves the
    // name whole. A cut never splits a surrogate pair. The name with its suffix stays within 255
    // bytes: 82 euro signs are 246 bytes, plus 8 for the suffix.
    struct Case {
        const char *what;
        std::string path, want;
    } cases[] = {
        {"short", "/a/b/photo.jpg", "/a/b/photo.jpg_out.png"},
        {"no folder", "photo.png", "photo.png_out.png"},
        {"246 units", "/f/" + Times("n", 243), "/f/" + Times("n", 243) + "_out.png"},
        {"247 units", "/f/" + Times("n", 244), "/f/" + Times("n", 243) + "_out.png"},
        {"300 units", "/" + Times("d", 198) + "/" + Times("n", 100),
         "/" + Times("d", 198) + "/" + Times("n", 46) + "_out.png"},
        {"folder alone too long", longFolder + "photo.jpg", longFolder + "photo.jpg_out.png"},
        {"never half a character", "/f/" + Times("a", 242) + emoji + ".png", "/f/" + Times("a", 242) + "_out.png"},
        {"name within 255 bytes", "/f/" + Times(euro, 83), "/f/" + Times(euro, 82) + "_out.png"},
        {"output of an output", "/a/x.png_out.png", "/a/x.png_out.png_out.png"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ztt::outputName(c.path), c.want) << c.what;
}

TEST(Drop, AcceptsADropWithOnePictureFile)
{
    using V = std::vector<std::string>;
    // A drop is accepted when any one path ends in .png, .jpg, .jpeg, .gif or .bmp in any letter
    // case. Only the final name's last extension counts, so a ".png" folder and a ".png.gz"
    // archive are refused, and so is an empty list.
    struct Case {
        V paths;
        ztt::DragOperation want;
    } cases[] = {
        {{}, ztt::DragOperationNone},
        {{"/a/notes.txt"}, ztt::DragOperationNone},
        {{"/a/notes.txt", "/a/PHOTO.PNG"}, ztt::DragOperationCopy},
        {{"/a/x.JpEg"}, ztt::DragOperationCopy},
        {{"/a/x.jpg"}, ztt::DragOperationCopy},
        {{"/a/x.bmp"}, ztt::DragOperationCopy},
        {{"/a/x.Gif"}, ztt::DragOperationCopy},
        {{"/a.png/readme"}, ztt::DragOperationNone},
        {{"/a/archive.png.gz"}, ztt::DragOperationNone},
        {{"/a/noextension"}, ztt::DragOperationNone},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ztt::draggingEntered(c.paths), c.want) << (c.paths.empty() ? "" : c.paths.back());
}

TEST(Drop, ConvertsEveryFileInOrderBesideItself)
{
    TestFolder dir;
    const Bytes png = ztimagefiles::WritePng({}, ztimagefiles::ColourPicture(6, 5, true));
    ASSERT_TRUE(ztimagefiles::WriteFile(dir / "notes.txt", {'h', 'i'}));
    ASSERT_TRUE(ztimagefiles::WriteFile(dir / "PHOTO.PNG", png));
    ASSERT_TRUE(
        ztimagefiles::WriteFile(dir / "pic.gif", ztimagefiles::WriteGif({}, ztimagefiles::ColourPicture(6, 5, false))));
    ASSERT_TRUE(ztimagefiles::WriteFile(dir / "PHOTO.PNG_out.png", {'o', 'l', 'd'})); // replaced
    // A long folder: the output still lies beside its input.
    const std::string deep = dir / Times("d", 150);
    ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
    // A 150-character folder holding a 150-character name may pass the 246-unit limit, so the name
    // may be cut; the test then checks only that the output still lies in the same folder.
    const std::string longName = deep + "/" + Times("n", 150) + ".png";
    ASSERT_TRUE(ztimagefiles::WriteFile(longName, png));

    std::vector<ztt::DropResult> results;
    // One result comes back per input, in input order: the text file fails with NotImage while the
    // others still convert, and the call still returns true.
    EXPECT_TRUE(ztt::performDragOperation({dir / "notes.txt", dir / "PHOTO.PNG", dir / "pic.gif", longName}, &results));
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0].error.status, ztt::ImageStatus::NotImage);
    EXPECT_FALSE(Exists(results[0].output));
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(results[i].error.status, ztt::ImageStatus::Ok) << results[i].path << results[i].error.detail;
        EXPECT_TRUE(PlainRgbaPng(ztimagefiles::ReadFile(results[i].output))) << results[i].output;
    }
    EXPECT_EQ(results[1].output, dir / "PHOTO.PNG_out.png");
    EXPECT_EQ(results[3].output.substr(0, deep.size() + 1), deep + "/");

    // An output dropped again gets a second suffix.
    EXPECT_TRUE(ztt::performDragOperation({results[1].output}, &results));
    // The same vector is passed again and its first entry is read as this drop's result, so the
    // call is expected to fill it from the start.
    EXPECT_EQ(results[0].error.status, ztt::ImageStatus::Ok);
    EXPECT_TRUE(Exists(dir / "PHOTO.PNG_out.png_out.png"));
}

// A FIFO as the picture or at the output's name is refused at once; outputs
// take the usual 0666 less the file-mode mask.
TEST(Drop, FifosAndTheFileModeMask)
{
    TestFolder dir;
    const Bytes png = ztimagefiles::WritePng({}, ztimagefiles::ColourPicture(6, 5, true));
    ASSERT_TRUE(ztimagefiles::WriteFile(dir / "a.png", png));
    ASSERT_TRUE(specialfiles::MakeFifo(dir / "pipe.png"));
    // One error record is reused; each check reads the status left by the call just before it.
    ztt::ImageError err;
    EXPECT_FALSE(specialfiles::Bounded(
        "picture from a FIFO", [&] { return ztt::convertImageFile(dir / "pipe.png", dir / "pipe_out.png", &err); }));
    EXPECT_EQ(err.status, ztt::ImageStatus::OpenFailed);
    EXPECT_FALSE(specialfiles::Bounded("output into a FIFO",
                                       [&] { return ztt::convertImageFile(dir / "a.png", dir / "pipe.png", &err); }));
    EXPECT_EQ(err.status, ztt::ImageStatus::WriteFailed);
    // The FIFO standing at the output name must still be a FIFO, not replaced by a regular file.
    EXPECT_TRUE(specialfiles::IsFifo(dir / "pipe.png"));

    // Outputs take 0666 with the mask's bits cleared: 027 gives 0640 and 022 gives 0644. The old
    // mask is put back before any ASSERT can end the test, so later tests in the process see it.
    const mode_t old = umask(027);
    EXPECT_TRUE(ztt::convertImageFile(dir / "a.png", dir / "masked.png", &err)) << err.detail;
    umask(022);
    EXPECT_TRUE(ztt::convertImageFile(dir / "a.png", dir / "usual.png", &err)) << err.detail;
    umask(old);
    struct stat masked, usual;
    ASSERT_EQ(stat((dir / "masked.png").c_str(), &masked), 0);
    ASSERT_EQ(stat((dir / "usual.png").c_str(), &usual), 0);
    EXPECT_EQ(masked.st_mode & 0777, 0640u);
    EXPECT_EQ(usual.st_mode & 0777, 0644u);
}

TEST(Drop, AnOutputNameThatIsTheInputLeavesTheInputAlone)
{
    // A name cut back to exactly its own "_out.png" ending names itself.
    TestFolder dir;
    // Makes the path without its "_out.png" ending exactly 246 units: with a 20-character folder
    // path the budget is 225 and the whole path 254. outputName keeps those 246 units and appends
    // "_out.png", which gives back the input's own name.
    const size_t budget = 246 - (dir.path().size() + 1);
    const std::string path = dir / (Times("a", budget) + "_out.png");
    ASSERT_EQ(ztt::outputName(path), path);
    const Bytes png = ztimagefiles::WritePng({}, ztimagefiles::ColourPicture(6, 5, true));
    ASSERT_TRUE(ztimagefiles::WriteFile(path, png));
    std::vector<ztt::DropResult> results;
    ztt::performDragOperation({path}, &results);
    // The conversion must report SameFile, and the input's bytes must be unchanged.
    EXPECT_EQ(results.at(0).error.status, ztt::ImageStatus::SameFile);
    EXPECT_EQ(ztimagefiles::ReadFile(path), png);
}

TEST(Drop, CommandLineIsOneDropAndReportsEachFailure)
{
    TestFolder dir;
    const std::string bin = ZTTRANSPARENCY_BIN;
    const Bytes png = ztimagefiles::WritePng({}, ztimagefiles::ColourPicture(6, 5, true));
    const Bytes jpeg = ztimagefiles::WriteJpeg({}, ztimagefiles::QuarterPicture(32, 32));
    ASSERT_TRUE(ztimagefiles::WriteFile(dir / "a.png", png));
    ASSERT_TRUE(ztimagefiles::WriteFile(dir / "b.jpg", jpeg));
    // The first half of a valid JPEG: it starts right but ends early.
    ASSERT_TRUE(ztimagefiles::WriteFile(dir / "cut.jpg", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2)));
    ASSERT_TRUE(ztimagefiles::WriteFile(dir / "notes.txt", {'h', 'i'}));

    // Without files and without a display there is no window to open.
    RunResult r = RunCommand(dir, "env -u DISPLAY -u WAYLAND_DISPLAY " + Quote(bin));
    // Exit status 2 stands both for a usage error and for a run in which no given file is a
    // picture; no output is made for the text file.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "usage: zttransparency FILE...\n");

    r = RunCommand(dir, Quote(bin) + " " + Quote(dir / "notes.txt"));
    EXPECT_EQ(r.status, 2);
    EXPECT_FALSE(Exists(dir / "notes.txt_out.png"));

    r = RunCommand(dir, Quote(bin) + " " + Quote(dir / "a.png") + " " + Quote(dir / "b.jpg"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(PlainRgbaPng(ztimagefiles::ReadFile(dir / "a.png_out.png")));
    EXPECT_TRUE(PlainRgbaPng(ztimagefiles::ReadFile(dir / "b.jpg_out.png")));

    r = RunCommand(dir, Quote(bin) + " " + Quote(dir / "cut.jpg") + " " + Quote(dir / "notes.txt") + " " +
                            Quote(dir / "a.png"));
    // When some files fail, the status is 1. Each failure is reported on standard error by path
    // with its reason, a file that converted is not mentioned, and the damaged input leaves no
    // partial output.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(dir / "cut.jpg" + ": damaged image"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(dir / "notes.txt" + ": not a PNG, JPEG, GIF or BMP image"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("a.png"), std::string::npos) << r.err;
    EXPECT_FALSE(Exists(dir / "cut.jpg_out.png"));
}

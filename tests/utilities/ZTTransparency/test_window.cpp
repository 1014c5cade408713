/*
 * Runs the program under a virtual X display and drives its window through a DragSource client:
 * where the window appears, which drags it accepts, what a drop converts, whether it answers while
 * busy, and how it exits. The DropWindow fixture starts the display, launches the program on X11,
 * connects the drag source and waits for a drop target, which each test then reaches through
 * target. The last test instead passes a file on the command line and expects the program to
 * convert it and exit without a window.
 */
#include <sys/wait.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <memory>
#include <set>
#include <thread>

#include "RouteTest.h"
#include "WindowSession.h"

using namespace zttest;

namespace {

/* A local file as a uri list names it: "file://" and the path with every
 * byte but the plain ones written as %XX. */
std::string FileUri(const std::string &path)
{
    // %XX uses upper-case hex: a space, 0x20, becomes %20, so "A PHOTO.PNG" is sent as
    // A%20PHOTO.PNG.
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : path) {
        // Letters, digits and / - . _ ~ are copied as they are, while every other byte is escaped,
        // including each byte of a multibyte UTF-8 character.
        if (isalnum(c) || std::strchr("/-._~", c))
            uri += static_cast<char>(c);
        else
            uri += {'%', kHex[c >> 4], kHex[c & 15]};
    }
    return uri;
}

/* Looks every few milliseconds until `done` holds; false when `ms` passed first. */
template <class Done> bool AwaitTrue(Done done, int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // done is tested before the deadline, so a condition that already holds returns true at once,
    // even with ms of 0.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class DropWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(display.name().empty()) << Slurp(dir / "xvfb.log");
        // DISPLAY and GDK_BACKEND tie the program to the virtual X display, WAYLAND_DISPLAY goes
        // in Environment's second list, and LSan reads its suppressions from the source tree.
        const std::vector<std::string> env =
            Environment({"DISPLAY=" + display.name(), "GDK_BACKEND=x11", "NO_AT_BRIDGE=1",
                         "LSAN_OPTIONS=suppressions=" ZT_TEST_SOURCE_DIR "/fontconfig.supp"},
                        {"WAYLAND_DISPLAY"});
        ASSERT_TRUE(program.start({ZTTRANSPARENCY_BIN}, env, dir / "program.log"));
        source = std::make_unique<DragSource>(display.name());
        ASSERT_TRUE(source->connected());
        // Waits up to 60 seconds for a window that accepts drops, and 0 means none appeared.
        target = source->awaitDropTarget(60000);
        ASSERT_NE(target, 0u) << "no window appeared: " << Slurp(dir / "program.log");
    }

    // dir must come before display, because members are built in declaration order and display
    // writes its log into dir. Destruction runs the other way, so the source and program go before
    // the display.
    TestFolder dir;
    VirtualDisplay display{dir / "xvfb.log"};
    Child program;
    std::unique_ptr<DragSource> source;
    Window target = 0;
};

} // namespace

TEST_F(DropWindow, AppearsOnTheScreen)
{
    int x, y, w, h;
    ASSERT_TRUE(source->geometry(target, &x, &y, &w, &h));
    EXPECT_GE(w, 200);
    EXPECT_GE(h, 100);
    // The screen is black but for the window: once drawn, what is not black
    // is exactly the window's rectangle, and it shows more than one colour.
    Screenshot shot;
    int left = 0, top = 0, right = 0, bottom = 0;
    size_t colours = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    do {
        shot = source->screenshot();
        ASSERT_EQ(shot.width, 640);
        ASSERT_EQ(shot.height, 480);
        // Each round starts from an empty box: left and top past the screen's far edge, right and
        // bottom before it, so the first non-black pixel sets all four.
        left = shot.width, top = shot.height, right = -1, bottom = -1;
        std::set<uint32_t> seen;
        for (int py = 0; py < shot.height; ++py)
            for (int px = 0; px < shot.width; ++px) {
                const uint32_t p = shot.rgb[static_cast<size_t>(py) * shot.width + px];
                // Pure black (0) is the empty screen and counts neither toward the box nor as a
                // colour.
                if (p == 0)
                    continue;
                left = std::min(left, px), right = std::max(right, px);
                top = std::min(top, py), bottom = std::max(bottom, py);
                seen.insert(p);
            }
        colours = seen.size();
        // Polling stops once the box matches the window geometry and more than one colour shows;
        // otherwise the last round's values are what the checks below report.
        if (left == x && top == y && right - left + 1 == w && bottom - top + 1 == h && colours > 1)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(left, x);
    EXPECT_EQ(top, y);
    EXPECT_EQ(right - left + 1, w);
    EXPECT_EQ(bottom - top + 1, h);
    EXPECT_GT(colours, 1u) << "nothing drawn in the window";
}

TEST_F(DropWindow, OffersCopyOnlyForAListWithAPicture)
{
    struct Case {
        std::vector<std::string> uris;
        int want;
    } cases[] = {
        {{FileUri(dir / "notes.txt"), FileUri(dir / "A PHOTO.PNG")}, 1},
        {{FileUri(dir / "pic.JpEg")}, 1},
        {{FileUri(dir / "notes.txt")}, 0},
        {{FileUri(dir / "notes.txt"), FileUri(dir / "archive.png.gz")}, 0},
        {{"http://example.com/a.png"}, 0}, // not a local file
        {{}, 0},
    };
    // answerTo gives 1 where the window offers a copy and 0 where it refuses. None of these files
    // exist, so the answer rests on the list alone: the extension matches in any case, a trailing
    // .gz refuses, and so do a non-file URI and an empty list.
    for (const Case &c : cases)
        EXPECT_EQ(source->answerTo(target, c.uris), c.want) << (c.uris.empty() ? "empty list" : c.uris[0]);
    // A drag that only passes over converts nothing.
    EXPECT_FALSE(Exists(dir / "A PHOTO.PNG_out.png"));
}

TEST_F(DropWindow, ANewDragIsAskedAboutAfresh)
{
    // Drags that end without leaving (their source went away) are followed by
    // new ones: each gets the answer of its own list, never one of a drag before.
    for (int i = 0; i < 4; ++i) {
        // With false, each drag ends without leaving, so an answer carried over from the drag
        // before would show as 1 for the text file or 0 for the picture.
        EXPECT_EQ(source->answerTo(target, {FileUri(dir / "a.png")}, false), 1) << i;
        EXPECT_EQ(source->answerTo(target, {FileUri(dir / "notes.txt")}, false), 0) << i;
    }
    EXPECT_EQ(source->answerTo(target, {FileUri(dir / "b.gif")}), 1);
}

TEST_F(DropWindow, DropConvertsThePicturesAndComesToTheFront)
{
    ASSERT_TRUE(ztimagefiles::WriteFile(dir / "A PHOTO.PNG",
                                        ztimagefiles::WritePng({}, ztimagefiles::ColourPicture(6, 5, true))));
    ASSERT_TRUE(
        ztimagefiles::WriteFile(dir / "pic.gif", ztimagefiles::WriteGif({}, ztimagefiles::ColourPicture(6, 5, false))));
    ASSERT_TRUE(ztimagefiles::WriteFile(dir / "notes.txt", {'h', 'i'}));
    // A window stacked over the target gives the later raise something to be tested against.
    const Window cover = source->coverWindow(target);
    ASSERT_TRUE(source->above(cover, target));

    EXPECT_TRUE(
        source->drop(target, {FileUri(dir / "A PHOTO.PNG"), FileUri(dir / "notes.txt"), FileUri(dir / "pic.gif")}));
    // The files convert after the drop is finished.
    EXPECT_TRUE(AwaitTrue(
        [&] {
            // Waits for the last picture's output and for the text file's log line, then checks
            // the other output below.
            return Exists(dir / "pic.gif_out.png") &&
                   Slurp(dir / "program.log").find("notes.txt: ") != std::string::npos;
        },
        60000))
        << Slurp(dir / "program.log");
    EXPECT_TRUE(PlainRgbaPng(ztimagefiles::ReadFile(dir / "A PHOTO.PNG_out.png")));
    EXPECT_TRUE(PlainRgbaPng(ztimagefiles::ReadFile(dir / "pic.gif_out.png")));
    EXPECT_FALSE(Exists(dir / "notes.txt_out.png"));
    EXPECT_NE(Slurp(dir / "program.log").find("notes.txt: not a PNG, JPEG, GIF or BMP image"), std::string::npos);
    EXPECT_TRUE(source->above(target, cover)) << "the window did not come to the front";
}

TEST_F(DropWindow, AnswersWhileALargePictureConverts)
{
    // A photo's size: its conversion takes seconds, the drop's answer and the
    // window's answers to a drag milliseconds.
    const std::string photo = dir / "photo.png", output = dir / "photo.png_out.png";
    // At 6000 by 4000, RGBA is 96 million bytes of pixels, enough for the conversion to outlast
    // the checks that follow the drop.
    ASSERT_TRUE(
        ztimagefiles::WriteFile(photo, ztimagefiles::WritePng({}, ztimagefiles::ColourPicture(6000, 4000, true))));
    // The cursor before any drop, compared with the cursor during and after the conversion.
    const unsigned long idle = source->cursorOver(target);
    ASSERT_NE(idle, 0u) << "the cursor cannot be read";

    ASSERT_TRUE(source->drop(target, {FileUri(photo)}));
    EXPECT_FALSE(Exists(output)) << "the drop was finished only once the picture was converted";
    EXPECT_NE(source->cursorOver(target), idle) << "no busy cursor while converting";
    // Another drag gets its answer while the picture converts.
    EXPECT_EQ(source->answerTo(target, {FileUri(dir / "next.jpg")}), 1);
    EXPECT_FALSE(Exists(output)) << "the window answered only once the picture was converted";

    // Once converted, the output is as ever and the cursor as before.
    EXPECT_TRUE(AwaitTrue([&] { return Exists(output) && source->cursorOver(target) == idle; }, 120000))
        << Slurp(dir / "program.log");
    const Picture got = Decoded(output);
    EXPECT_EQ(got.width, 6000);
    EXPECT_EQ(got.height, 4000);
    EXPECT_TRUE(PlainRgbaPng(ztimagefiles::ReadFile(output)));
    // Per-file failures are logged under the file's name, as the notes.txt case shows, so the log
    // must not mention the photo at all.
    EXPECT_EQ(Slurp(dir / "program.log").find("photo.png"), std::string::npos) << Slurp(dir / "program.log");
}

TEST_F(DropWindow, ClosingTheWindowEndsTheProgram)
{
    ASSERT_TRUE(source->requestClose(target));
    int status = -1;
    // After the close request, the program must end by itself within 60 seconds, exit normally and
    // return 0.
    ASSERT_TRUE(program.awaitExit(60000, &status)) << Slurp(dir / "program.log");
    ASSERT_TRUE(WIFEXITED(status)) << Slurp(dir / "program.log");
    EXPECT_EQ(WEXITSTATUS(status), 0) << Slurp(dir / "program.log");
}

TEST(DropWindowDisplay, FilesOnTheCommandLineOpenNoWindow)
{
    TestFolder dir;
    VirtualDisplay display(dir / "xvfb.log");
    ASSERT_FALSE(display.name().empty()) << Slurp(dir / "xvfb.log");
    ASSERT_TRUE(
        ztimagefiles::WriteFile(dir / "a.png", ztimagefiles::WritePng({}, ztimagefiles::ColourPicture(6, 5, true))));
    Child program;
    ASSERT_TRUE(program.start({ZTTRANSPARENCY_BIN, dir / "a.png"}, Environment({"DISPLAY=" + display.name()}, {}),
                              dir / "program.log"));
    int status = -1;
    // A file argument means convert and exit, so a timeout here is taken as the program having
    // opened a window.
    ASSERT_TRUE(program.awaitExit(60000, &status)) << "it opened a window";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Slurp(dir / "program.log");
    EXPECT_TRUE(PlainRgbaPng(ztimagefiles::ReadFile(dir / "a.png_out.png")));
}

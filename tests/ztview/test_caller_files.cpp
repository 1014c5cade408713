// The files callers name: a FIFO in place of an input or an output answers at
// once, a file that another user planted at an output's name is never written
// into, and a stack whose second input holds no whole job writes nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <functional>

#include "XvpFiles.h"
#include "ZTXvpApi.h"
#include "special_files.h"

using namespace xvptest;

namespace {

constexpr int32_t kPngFailed = -2304;

std::string Saved(const char *kind, const std::string &path)
{
    const Printed &p = Page(kind);
    return p.rc == 0 && WriteFile(path, p.bytes) ? path : "";
}

TEST(CallerFiles, FifoAnsweredAtOnce)
{
    const std::string good = Saved("garment", TempPath("good.xvq5"));
    ASSERT_FALSE(good.empty());
    const std::string fifo = TempPath("pipe.xvq5"), fifoPng = TempPath("pipe.png");
    ASSERT_TRUE(specialfiles::MakeFifo(fifo));
    ASSERT_TRUE(specialfiles::MakeFifo(fifoPng));
    const struct {
        const char *name;
        std::function<int32_t()> call;
        int32_t want;
    } cases[] = {
        {"extract from a FIFO",
         [&] {
             std::string p = fifo;
             return ZTExtractData(&p[0], nullptr, nullptr, 0, 0);
         },
         -2201},
        {"preview into a FIFO",
         [&] {
             std::string p = good;
             return ZTExtractData(&p[0], nullptr, fifoPng.c_str(), 0, 0);
         },
         kPngFailed},
        {"print time of a FIFO", [&] { return ZTPrintTime(fifo.c_str(), TempPath("t.txt").c_str()); }, -101},
        {"print time into a FIFO", [&] { return ZTPrintTime(good.c_str(), fifo.c_str()); }, -1},
        {"stack into a FIFO", [&] { return ZTStackData(good.c_str(), good.c_str(), 0, fifo.c_str()); }, -2803},
    };
    for (const auto &c : cases)
        EXPECT_EQ(specialfiles::Bounded(c.name, c.call), c.want) << c.name;
    EXPECT_TRUE(specialfiles::IsFifo(fifo));
    EXPECT_TRUE(specialfiles::IsFifo(fifoPng));
    ::unlink(fifo.c_str());
    ::unlink(fifoPng.c_str());
}

// In a sticky world-writable folder root replaces the planted name with a
// file of its own; another caller is refused. The planted file keeps its
// content either way.
TEST(CallerFiles, PlantedOutputsNeverWrittenInto)
{
    specialfiles::StickyFolder dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string in = Saved("garment", dir / "in.xvq5");
    ASSERT_FALSE(in.empty());
    ASSERT_EQ(::chmod(in.c_str(), 0644), 0);
    const struct {
        const char *name;
        const char *output;
        std::function<int32_t(const std::string &)> call;
        int32_t refused;
    } cases[] = {
        {"print time", "time.txt", [&](const std::string &out) { return ZTPrintTime(in.c_str(), out.c_str()); }, -1},
        {"preview", "preview.png",
         [&](const std::string &out) {
             std::string p = in;
             return ZTExtractData(&p[0], nullptr, out.c_str(), 0, 0);
         },
         kPngFailed},
        {"stack", "stack.xvq5",
         [&](const std::string &out) { return ZTStackData(in.c_str(), in.c_str(), 0, out.c_str()); }, -2803},
    };
    for (const auto &c : cases) {
        const std::string out = dir / c.output;
        {
            specialfiles::Planted planted(out);
            ASSERT_TRUE(planted.ok()) << c.name;
            EXPECT_EQ(specialfiles::AsOtherUser([&] { return c.call(out); }), c.refused) << c.name;
            EXPECT_TRUE(planted.Untouched()) << c.name;
            EXPECT_TRUE(planted.StillThere()) << c.name;
            EXPECT_EQ(c.call(out), 0) << c.name;
            EXPECT_TRUE(planted.Untouched()) << c.name;
            EXPECT_TRUE(planted.ReplacedBy(geteuid())) << c.name;
        }
        EXPECT_EQ(::unlink(out.c_str()), 0) << c.name;
    }
    /* Nothing but the input is left in the folder. */
    size_t left = 0;
    for (const auto &e : std::filesystem::directory_iterator(dir.path()))
        left += e.path().filename() != "in.xvq5";
    EXPECT_EQ(left, 0u);
}

/* Stacking needs a whole job in the second input: its job start (one) and its
 * job end are the output's. Anything less is refused and writes nothing. */
TEST(CallerFiles, StackSecondInputWithoutAWholeJob)
{
    Builder first;
    first.Zeros(64).Start(0x10, 1, 1).Platen(1, 1).HeadMove().GraphicsStart(1, 0).Line(0).GraphicsEnd();
    first.Record(0x54, Bytes(32, 0)).Record(0x53, Bytes(136, 0)).End().Close();
    size_t end = 0; /* where the job end starts */
    auto second = [&end](bool twoStarts) {
        Builder b;
        b.Zeros(64).Start(20, 1, 1);
        if (twoStarts)
            b.Start(20, 1, 1);
        b.Platen(1, 1).HeadMove().GraphicsStart(0, 1).Line(0).GraphicsEnd();
        b.Record(0x54, Bytes(32, 0)).Record(0x53, Bytes(136, 0));
        end = b.b.size();
        b.End().Close();
        return b.b;
    };
    const Bytes good = second(false);
    const size_t start = 64;
    ASSERT_EQ(good[start + 4], 0x40);
    Bytes startLetter = good, endLetter = good, cut(good.begin(), good.begin() + long(end));
    startLetter[start + 4] = 'A';
    endLetter[end + 4] = 'A';
    ASSERT_EQ(good[end + 4], 0x24);
    Builder endOnly;
    endOnly.End().Close();
    const struct {
        const char *name;
        Bytes bytes;
    } inputs[] = {
        {"empty", {}},
        {"zeros", Bytes(10240, 0)},
        {"a job end only", endOnly.b},
        {"a cut job", cut},
        {"a wrong letter at the job start", startLetter},
        {"a wrong letter at the job end", endLetter},
        {"two job starts", second(true)},
    };
    const std::string a = TempPath("first.xvq5"), b = TempPath("second.xvq5"), out = TempPath("stacked.xvq5");
    ASSERT_TRUE(first.Save(a));
    ASSERT_TRUE(WriteFile(b, good));
    for (const bool wkd : {false, true}) {
        auto stack = [&] {
            return wkd ? ZTStackData_WKD(a.c_str(), b.c_str(), 0, 2, out.c_str())
                       : ZTStackData(a.c_str(), b.c_str(), 0, out.c_str());
        };
        ASSERT_TRUE(WriteFile(b, good));
        ASSERT_EQ(stack(), 0) << wkd;
        EXPECT_EQ(ReadFile(out).size() % 10240, 0u);
        for (const auto &in : inputs) {
            std::remove(out.c_str());
            ASSERT_TRUE(WriteFile(b, in.bytes));
            EXPECT_LT(stack(), -2800) << in.name << (wkd ? " (white kind)" : "");
            EXPECT_FALSE(Exists(out)) << in.name << (wkd ? " (white kind)" : "");
        }
    }
}

/* An output name as long as a file name may be is taken. */
TEST(CallerFiles, LongestOutputName)
{
    const std::string in = Saved("garment", TempPath("long-in.xvq5"));
    ASSERT_FALSE(in.empty());
    const std::string out = std::string(ZT_TEST_BINARY_DIR) + "/" + std::string(249, 'n');
    std::remove(out.c_str());
    EXPECT_EQ(ZTStackData(in.c_str(), in.c_str(), 0, out.c_str()), 0);
    EXPECT_EQ(ReadFile(out).size() % 10240, 0u);
    EXPECT_EQ(ZTPrintTime(in.c_str(), out.c_str()), 0);
    std::remove(out.c_str());
}

} // namespace

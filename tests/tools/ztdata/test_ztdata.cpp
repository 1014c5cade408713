// The driver data generator: every colour file in its format's size, files
// readable by others, and a second run that leaves unchanged files alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <sys/stat.h>

namespace {

struct Folder {
    std::string path;
    Folder()
    {
        std::string t = std::string(ZT_TEST_BINARY_DIR) + "/genXXXXXX";
        path = mkdtemp(t.data()) ? t : "";
    }
    ~Folder() { std::system(("rm -rf '" + path + "'").c_str()); }
};

int RunGenerator(const std::string &args) { return std::system((std::string(ZTDATA_BIN) + " " + args).c_str()); }

}  // namespace

TEST(ZtData, WritesEveryColourFile)
{
    Folder f;
    std::string out = f.path + "/Library/Printers/Vantrel/ZT/";
    ASSERT_EQ(RunGenerator("'" + out + "'"), 0);
    struct Case {
        const char *name;
        off_t size;
    } cases[] = {
        {"ZTQ510R_CO.xvl", 116 + 39304},          {"ZTQ510R_HR_CO.xvl", 116 + 39304},
        {"ZTQ510R_WCMYK.xvl", 116 + 49130},       {"ZTQ510R_HR_DTF_W0.xvl", 116 + 49130},
        {"ZTQ510K_HV.xvc", 116 + 4 * 512},        {"ZTQ510K_HR_HV.xvc", 116 + 4 * 512},
        {"ZTQ510R_HR_WCMYK_DTF.xvc", 116 + 9 * 512}, {"ZTQ510R_WCMY_OFF.xvc", 116 + 9 * 512},
        {"ZTQ510R.xvia", 116 + 5 * 512},          {"ZTQ510.xvcp", 116 + 4 * 512},
        {"ZTQ510.xva", 160},                      {"ZTQ510_HR_W.xva", 160},
    };
    for (const auto &t : cases) {
        struct stat st;
        ASSERT_EQ(stat((out + t.name).c_str(), &st), 0) << t.name;
        EXPECT_EQ(st.st_size, t.size) << t.name;
        EXPECT_EQ(st.st_mode & 0777, 0644u) << t.name;
    }
    struct stat dir;
    ASSERT_EQ(stat(out.c_str(), &dir), 0);
    EXPECT_EQ(dir.st_mode & 0777, 0755u);

    // A second run rewrites nothing that is already right.
    struct stat before, after;
    ASSERT_EQ(stat((out + "ZTQ510R_CO.xvl").c_str(), &before), 0);
    ASSERT_EQ(RunGenerator("'" + out + "'"), 0);
    ASSERT_EQ(stat((out + "ZTQ510R_CO.xvl").c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
}

TEST(ZtData, Usage)
{
    EXPECT_NE(RunGenerator("> /dev/null 2>&1"), 0);
    EXPECT_EQ(RunGenerator("--list > /dev/null"), 0);
}

// Along the grey axis of every table with a white channel, white rises
// monotonically with lightness up to the white node, which holds white and
// no colour ink.
TEST(ZtData, WhiteRisesWithLightnessAlongTheGreyAxis)
{
    Folder f;
    std::string out = f.path + "/";
    ASSERT_EQ(RunGenerator("'" + out + "'"), 0);
    for (const char *name : {"ZTQ510R_WCMYK.xvl", "ZTQ510R_HR_WCMYK.xvl", "ZTQ510R_WCMY.xvl", "ZTQ510R_HR_WCMY.xvl",
                             "ZTQ510R_WCMY_OFF.xvl", "ZTQ510R_HR_DTF.xvl", "ZTQ510R_HR_DTF_W0.xvl"}) {
        SCOPED_TRACE(name);
        std::ifstream in(out + name, std::ios::binary);
        std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(b.size(), 116u + 17 * 17 * 17 * 5 * 2);
        // Node (n, n, n); channels K, Y, C, M, W, little-endian.
        auto at = [&](int n, int channel) {
            const size_t i = 116 + (size_t(n) * 17 * 17 + size_t(n) * 17 + size_t(n)) * 10 + size_t(channel) * 2;
            return int(b[i] | b[i + 1] << 8);
        };
        for (int n = 1; n < 17; ++n)
            EXPECT_GE(at(n, 4), at(n - 1, 4)) << "grey node " << n;
        EXPECT_GT(at(16, 4), 0);
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_EQ(at(16, channel), 0) << "colour ink at the white node, channel " << channel;
    }
}

// File output for the file viewer: the viewer must run, the print file gets a
// fresh name in the model's folder, is created safely and handed over
// readable by all but writable only by its owner.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SendPrnImpl.h"
#include "process_list.h"
#include "viewer_standin.h"
#include "zt_config.h"

namespace {

TEST(ProcessList, ViewerFoundByFullNameBeyondShortName) {
    const char *longName = "ZTQ510FileViewer";  // 16 characters: the short name is cut
    {
        ztqtest::ViewerStandIn viewer(longName);
        pid_t pid = -1;
        bool listed = false;
        EXPECT_TRUE(ztplat::FindProcessByName(longName, &pid, &listed));
        EXPECT_TRUE(listed);
        EXPECT_EQ(pid, viewer.Pid());
    }
    {
        ztqtest::ViewerStandIn viewer("ZTQ8HVFileViewer", true);  // only argv[0] says so
        pid_t pid = -1;
        EXPECT_TRUE(ztplat::FindProcessByName("ZTQ8HVFileViewer", &pid, nullptr));
        EXPECT_EQ(pid, viewer.Pid());
    }
    EXPECT_FALSE(ztplat::FindProcessByName("ztq8hvfileviewer", nullptr, nullptr));
    EXPECT_FALSE(ztplat::FindProcessByName("", nullptr, nullptr));
}

TEST(FileOutput, RowsByModelBits) {
    const struct {
        ZTQ_PRINTER_TYPE type;
        const char *ext;
    } cases[] = {
        {0x80000001LL, "xv7"},     {0x80000002LL, "xvq2"},   {0x80000004LL, "xvql"},
        {0x80000008LL, "xvq8"},    {0x80000010LL, "xvq8m"},  {0x80000040LL, "xvq95h"},
        {0x80000080LL, "xvq26r"},  {0x80000100LL, "xvq8mf"}, {0x80000400LL, "xvq5"},
        {0x80000401LL, "xvq5"},    {0x80000003LL, "xvq2"},   {0x80000020LL, nullptr},
        {0x80000200LL, nullptr},   {0x80000000LL, nullptr},
    };
    for (const auto &c : cases) {
        const ztq::FileOutputRow *row = ztq::FileOutputRowOf(c.type);
        if (!c.ext) {
            EXPECT_EQ(row, nullptr) << std::hex << c.type;
            continue;
        }
        ASSERT_NE(row, nullptr) << std::hex << c.type;
        EXPECT_STREQ(row->extension, c.ext);
    }
    EXPECT_STREQ(ztq::FileOutputRowOf(0x400)->folder, ZT_SPOOL_FOLDER);
}

TEST(FileOutput, NoRowOrNoViewerIsMinus99) {
    CSendPrn out;
    EXPECT_EQ(out.State().OpenFileOutput(nullptr, 0x80000020LL), -99);  // bit 32: no row
    EXPECT_EQ(out.State().OpenFileOutput(nullptr, 0x80000200LL), -99);  // bit 512: no row
    EXPECT_EQ(out.State().OpenFileOutput(nullptr, 0x80000080LL), -99);  // ZTQ260 viewer not running
    EXPECT_FALSE(out.State().IsFileOutput());
}

mode_t ModeOf(const std::string &path) {
    struct stat st{};
    if (lstat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

TEST(FileOutput, FreshNameSafeCreateAndHandOver) {
    const ZTQ_PRINTER_TYPE type = 0x80000002LL;  // ZTQ2: no other test uses its folder
    const std::string folder = ztq::FileOutputRowOf(type)->folder;
    std::filesystem::create_directories(ZT_CACHE_FOLDER);
    std::filesystem::remove_all(folder);
    ztqtest::ViewerStandIn viewer("ZTQ2FileViewer");

    // A link planted where the first name will be is not written through.
    const long long now = static_cast<long long>(time(nullptr));
    const std::string target = std::string(ZT_CACHE_FOLDER) + "ztq2-link-target";
    { std::ofstream(target) << "keep"; }

    std::string first, second;
    {
        CSendPrn a;
        ASSERT_EQ(a.State().OpenFileOutput(nullptr, type), 0);
        first = a.State().name;
        EXPECT_EQ(ModeOf(folder), 01777u);  // the shared folder gets the sticky bit
        EXPECT_EQ(ModeOf(first), 0600u);    // not handed over while written
        ASSERT_EQ(first.compare(0, folder.size(), folder), 0);
        const std::string base = first.substr(folder.size());
        const long long stamp = std::stoll(base);
        EXPECT_GE(stamp, now);
        EXPECT_LE(stamp, now + 2);
        EXPECT_EQ(base, std::to_string(stamp) + ".xvq2");

        // Same second: the next number.
        CSendPrn b;
        ASSERT_EQ(b.State().OpenFileOutput(nullptr, type), 0);
        second = b.State().name;
        EXPECT_NE(first, second);
        symlink(target.c_str(), (folder + std::to_string(std::stoll(second.substr(folder.size())) + 1) + ".xvq2").c_str());
        CSendPrn c;
        ASSERT_EQ(c.State().OpenFileOutput(nullptr, type), 0);
        const unsigned char data[] = "print data";
        EXPECT_EQ(c.Write(data, sizeof data), 0);
        EXPECT_EQ(c.Close(), 0);
        EXPECT_EQ(c.Close(), 0);  // once only
        EXPECT_EQ(ModeOf(c.State().name), 0644u);
        EXPECT_EQ(std::stoll(std::string(c.State().name).substr(folder.size())),
                  std::stoll(second.substr(folder.size())) + 2);
        const unsigned char more[] = "x";
        EXPECT_EQ(a.Write(more, 1), 0);
    }
    EXPECT_EQ(ModeOf(first), 0u);  // never handed over: gone with its output
    std::ifstream t(target);
    std::string kept;
    t >> kept;
    EXPECT_EQ(kept, "keep");
    std::filesystem::remove(target);
}

// A print file that Close does not hand over (a copy that stopped half-way,
// whatever it wrote) goes with its output: the viewer sees whole files only.
// A file put in its place under the same name is not the output's to remove.
TEST(FileOutput, PrintFileNotHandedOverIsNotLeft) {
    const ZTQ_PRINTER_TYPE type = 0x80000008LL;  // ZTQ8: no other test uses its folder
    std::filesystem::create_directories(ZT_CACHE_FOLDER);
    const struct {
        const char *what;
        size_t bytes;
        bool close;
        bool replaced;
        mode_t left;  // 0: no file
    } cases[] = {
        {"opened, nothing written", 0, false, false, 0},
        {"written, not closed", 100, false, false, 0},
        {"written and closed", 100, true, false, 0644},
        {"closed with nothing written", 0, true, false, 0644},
        {"another file put in its place", 100, false, true, 0640},
    };
    // The viewer runs in a process list of the test's own. A failure in
    // case k gives 10 k + the step that failed.
    const int rc = ztqtest::InOwnProcessList([&] {
        ztqtest::ViewerStandIn viewer("ZTQ8FileViewer");
        int k = 0;
        for (const auto &c : cases) {
            k += 10;
            std::string path;
            {
                CSendPrn out;
                if (out.State().OpenFileOutput(nullptr, type) != 0) return k + 1;
                path = out.State().name;
                const std::vector<unsigned char> data(c.bytes, 0x1b);
                if (c.bytes && out.Write(data.data(), static_cast<unsigned>(data.size())) != 0) return k + 2;
                if (c.close && out.Close() != 0) return k + 3;
                if (c.replaced) {
                    const std::string other = path + ".other";
                    { std::ofstream(other) << "other"; }
                    chmod(other.c_str(), 0640);
                    if (rename(other.c_str(), path.c_str()) != 0) return k + 4;
                }
            }
            const mode_t left = ModeOf(path);
            std::filesystem::remove(path);
            if (left != c.left) return k + 5;
        }
        return 0;
    });
    EXPECT_EQ(rc, 0) << (rc >= 10 && rc < 60 ? cases[rc / 10 - 1].what : "");
}

}  // namespace

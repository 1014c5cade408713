// The spool band file: byte layout, the mode handshake between writer and
// reader, the reader's bounds, safe creation and the cleanup of old files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "SpoolBandFile.h"
#include "special_files.h"

namespace fs = std::filesystem;

namespace {

class SpoolFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A dot in the folder's path must not matter to the cleanup.
        char tmpl[] = "/tmp/zt.spool.XXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        dir_ = std::string(tmpl) + "/";
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::vector<uint8_t> Bytes(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    mode_t Mode(const std::string &path)
    {
        struct stat st;
        return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    FILE *Create(int32_t first, int32_t *number)
    {
        char path[260];
        FILE *f = ztapi::CreateNumberedFile(dir_.c_str(), ".tmp", first, 0222, path, sizeof path, number);
        path_ = path;
        return f;
    }

    std::string dir_, path_;
};

TEST_F(SpoolFolder, LayoutAndHandshake)
{
    int32_t number = 0;
    FILE *f = Create(1765000000, &number);
    ASSERT_TRUE(f);
    EXPECT_EQ(number, 1765000000);
    EXPECT_EQ(path_, dir_ + "1765000000.tmp");
    EXPECT_EQ(Mode(path_), 0222u);

    std::vector<uint8_t> px(5 * 2 * 4);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = uint8_t(i);
    ztapi::SpoolBandHeader h;
    h.width = 5;
    h.lines = 2;
    h.bytesPerPixel = 4;
    h.firstLine = 600;
    ASSERT_TRUE(ztapi::AppendSpoolBand(f, h, px.data()));
    EXPECT_EQ(Mode(path_), 0444u);
    ASSERT_TRUE(ztapi::EndSpoolFile(f));
    EXPECT_EQ(Mode(path_), 0444u);
    std::fclose(f);

    std::vector<uint8_t> expect = {5, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 0x58, 0x02, 0, 0};
    expect.insert(expect.end(), px.begin(), px.end());
    expect.resize(expect.size() + 32, 0);
    EXPECT_EQ(Bytes(path_), expect);

    // A band of width 9,600, 600 lines and 3 bytes per pixel adds 16 + 17,280,000 bytes.
    f = Create(1765000100, &number);
    std::vector<uint8_t> big(size_t(9600) * 600 * 3, 7);
    h = {9600, 600, 3, 0};
    ASSERT_TRUE(ztapi::AppendSpoolBand(f, h, big.data()));
    EXPECT_EQ(std::ftell(f), 16 + 17280000);
    std::fclose(f);
}

TEST_F(SpoolFolder, EmptyJobIsTheEndMarker)
{
    int32_t number = 0;
    FILE *f = Create(100, &number);
    ASSERT_TRUE(ztapi::EndSpoolFile(f));
    std::fclose(f);
    EXPECT_EQ(Bytes(path_), std::vector<uint8_t>(32, 0));
    EXPECT_EQ(Mode(path_), 0444u);

    ztapi::SpoolBandReader r;
    ASSERT_TRUE(r.Open(path_.c_str(), uid_t(-1)));
    ztapi::SpoolBandHeader h;
    std::vector<uint8_t> px;
    EXPECT_EQ(r.Next(&h, &px, 9600, 12600), ztapi::SpoolRead::End);
}

TEST_F(SpoolFolder, NamesTakenOrPlanted)
{
    // A taken name moves on to the next number; a planted link is never
    // followed, its target stays untouched.
    const std::string target = dir_ + "target";
    {
        std::ofstream(target) << "keep";
    }
    ASSERT_EQ(symlink(target.c_str(), (dir_ + "500.tmp").c_str()), 0);
    {
        std::ofstream(dir_ + "501.tmp") << "other job";
    }
    int32_t number = 0;
    FILE *f = Create(500, &number);
    ASSERT_TRUE(f);
    EXPECT_EQ(number, 502);
    std::fclose(f);
    EXPECT_EQ(Bytes(target), std::vector<uint8_t>({'k', 'e', 'e', 'p'}));

    char path[20];
    EXPECT_FALSE(ztapi::CreateNumberedFile(dir_.c_str(), ".tmp", 1, 0222, path, sizeof path, &number)); // too long
    EXPECT_FALSE(ztapi::CreateNumberedFile(dir_.c_str(), ".tmp", INT32_MAX, 0222, path, 0, &number));
}

TEST_F(SpoolFolder, ReaderRefusesWhatThePageCannotHold)
{
    const struct {
        ztapi::SpoolBandHeader h;
        ztapi::SpoolRead expect;
    } cases[] = {
        {{4, 2, 3, 0}, ztapi::SpoolRead::Band},
        {{4, 2, 4, -5}, ztapi::SpoolRead::Band},
        {{5, 2, 3, 0}, ztapi::SpoolRead::Bad},  // wider than the page
        {{4, 11, 3, 0}, ztapi::SpoolRead::Bad}, // more lines than the page
        {{4, 2, 2, 0}, ztapi::SpoolRead::Bad},  // bytes per pixel
        {{-4, 2, 3, 0}, ztapi::SpoolRead::Bad},
        {{4, 0, 3, 0}, ztapi::SpoolRead::Bad},
        {{0x7FFFFFFF, 0x7FFFFFFF, 4, 0}, ztapi::SpoolRead::Bad},
        {{4, 2, 3, 0}, ztapi::SpoolRead::Short}, // pixels cut short
        {{0, 0, 0, 0}, ztapi::SpoolRead::End},
    };
    int n = 0;
    for (const auto &c : cases) {
        const std::string path = dir_ + std::to_string(++n) + ".tmp";
        uint8_t head[16];
        ztapi::PutSpoolHeader(head, c.h);
        std::vector<uint8_t> bytes(head, head + 16);
        const size_t px = c.expect == ztapi::SpoolRead::Band ? size_t(4 * 2 * c.h.bytesPerPixel) : 5;
        bytes.resize(bytes.size() + px, 9);
        {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        }
        chmod(path.c_str(), 0444);
        ztapi::SpoolBandReader r;
        ASSERT_TRUE(r.Open(path.c_str(), uid_t(-1), {1, 1000}));
        ztapi::SpoolBandHeader h;
        std::vector<uint8_t> pixels;
        EXPECT_EQ(r.Next(&h, &pixels, 4, 10), c.expect) << n;
    }
    // Never through a link, never another user's file, never a folder.
    ASSERT_EQ(symlink((dir_ + "1.tmp").c_str(), (dir_ + "link.tmp").c_str()), 0);
    ztapi::SpoolBandReader r;
    EXPECT_FALSE(r.Open((dir_ + "link.tmp").c_str(), uid_t(-1), {1, 1000}));
    EXPECT_FALSE(r.Open((dir_ + "1.tmp").c_str(), getuid() + 1, {1, 1000}));
    EXPECT_TRUE(r.Open((dir_ + "1.tmp").c_str(), getuid(), {1, 1000}));
    EXPECT_FALSE(r.Open(dir_.c_str(), uid_t(-1), {1, 1000}));
}

// The reader looks at a name's kind before anything is opened: a FIFO or a
// device at the spool file's name is refused and never opened, so no writer
// is waited for and no driver's open runs.
TEST_F(SpoolFolder, ReaderNeverOpensAFifoOrADevice)
{
    const std::string fifo = dir_ + "7.tmp", device = dir_ + "8.tmp";
    ASSERT_TRUE(specialfiles::MakeFifo(fifo));
    std::vector<std::string> names = {fifo};
    if (specialfiles::MakeNullDevice(device))
        names.push_back(device);
    for (const std::string &name : names) {
        specialfiles::OpenWatch watch(name);
        ASSERT_TRUE(watch.ok()) << name;
        ztapi::SpoolBandReader r;
        EXPECT_FALSE(r.Open(name.c_str(), uid_t(-1), {1, 1000})) << name;
        EXPECT_FALSE(watch.Opened()) << name << " was opened before its kind was known";
    }
}

// The reader follows a live writer: it waits while a band is being written
// (mode 0222) and reads each band once it is complete.
TEST_F(SpoolFolder, ReaderFollowsTheWriter)
{
    int32_t number = 0;
    FILE *f = Create(300, &number);
    ASSERT_TRUE(f);
    std::atomic<int> written{0};
    std::thread writer([&] {
        std::vector<uint8_t> px(3 * 2 * 3);
        for (int b = 0; b < 3; ++b) {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            std::fill(px.begin(), px.end(), uint8_t(b + 1));
            // Half a band in the file, mode 0222: not to be read yet.
            fchmod(fileno(f), 0222);
            uint8_t head[16];
            ztapi::PutSpoolHeader(head, {3, 2, 3, 2 * b});
            std::fwrite(head, 1, 16, f);
            std::fflush(f);
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            std::fwrite(px.data(), 1, px.size(), f);
            std::fflush(f);
            written = b + 1; // before the mode says complete: the reader may go on at once
            fchmod(fileno(f), 0444);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        ztapi::EndSpoolFile(f);
    });
    ztapi::SpoolBandReader r;
    // Up to 20 s for each step of the writer: a busy machine may hold it back.
    ASSERT_TRUE(r.Open(path_.c_str(), uid_t(-1), {1000, 20000}));
    ztapi::SpoolBandHeader h;
    std::vector<uint8_t> px;
    for (int b = 0; b < 3; ++b) {
        ASSERT_EQ(r.Next(&h, &px, 3, 100), ztapi::SpoolRead::Band) << b;
        EXPECT_GE(written.load(), b + 1) << "band " << b << " read before it was complete";
        EXPECT_EQ(h.firstLine, 2 * b);
        EXPECT_EQ(px, std::vector<uint8_t>(18, uint8_t(b + 1)));
    }
    EXPECT_EQ(r.Next(&h, &px, 3, 100), ztapi::SpoolRead::End);
    writer.join();
    std::fclose(f);
}

TEST_F(SpoolFolder, OldFilesGoAfterOneDay)
{
    const time_t now = 1765000000;
    const struct {
        const char *name;
        time_t age;
        bool stays;
    } cases[] = {
        {"a.tmp", 86400, false}, {"b.tmp", 86399, true},  {"c.tmp", 200000, false}, {"x.tmp.bak", 200000, true},
        {"tmp", 200000, true},   {"d.TMP", 200000, true}, {"e.tmpx", 200000, true}, {".tmp", 200000, false},
    };
    for (const auto &c : cases) {
        const std::string p = dir_ + c.name;
        {
            std::ofstream(p) << "x";
        }
        const timeval t[2] = {{now - c.age, 0}, {now - c.age, 0}};
        ASSERT_EQ(utimes(p.c_str(), t), 0);
    }
    ztapi::DeleteOldFile(dir_.c_str(), ".tmp", now - 86400);
    for (const auto &c : cases)
        EXPECT_EQ(fs::exists(dir_ + c.name), c.stays) << c.name;
    ztapi::DeleteOldFile((dir_ + "missing/").c_str(), ".tmp", now); // nothing to open, nothing deleted
}

TEST_F(SpoolFolder, SharedFolderIsSticky)
{
    const std::string folder = dir_ + "caches/com.vantrel.print.ZTQ510/";
    const mode_t old = umask(0077);
    EXPECT_TRUE(ztapi::MakeSharedFolder(folder.c_str(), 01777));
    umask(old);
    EXPECT_EQ(Mode(folder), 01777u);
    EXPECT_EQ(Mode(dir_ + "caches"), 0755u);
    chmod(folder.c_str(), 0700); // an existing folder is used unchanged
    EXPECT_TRUE(ztapi::MakeSharedFolder(folder.c_str(), 01777));
    EXPECT_EQ(Mode(folder), 0700u);
    {
        std::ofstream(dir_ + "file") << "x";
    }
    EXPECT_FALSE(ztapi::MakeSharedFolder((dir_ + "file/").c_str(), 01777));
}

} // namespace

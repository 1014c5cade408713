// Firmware packages: word reading, layouts, version texts, the comparison
// with the printer's versions and the plan of a download.
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "FirmwarePackage.h"
#include "TempFolder.h"

namespace ztbidi_bindings {
namespace {

// A package of `size` bytes with `word` set to `value` for each pair.
std::vector<uint8_t> package_with(size_t size, std::initializer_list<std::pair<uint32_t, uint32_t>> words)
{
    std::vector<uint8_t> p(size, 0);
    for (auto [n, v] : words) {
        for (int b = 0; b < 4; ++b) {
            p.at(4 * size_t(n) + b) = uint8_t(v >> (24 - 8 * b));
        }
    }
    return p;
}

std::string temp_path(const char *name)
{
    return std::string(::testing::TempDir()) + "/" + name + "." + std::to_string(getpid());
}

TEST(FirmwarePackage, WordNIsBigEndianAndZeroWhenNotWhollyThere)
{
    std::vector<uint8_t> p = package_with(12, {{2, 0x0A0B0C0D}});
    EXPECT_EQ(package_word(p, 2), 0x0A0B0C0Du);
    p.pop_back();
    EXPECT_EQ(package_word(p, 2), 0u);
    EXPECT_EQ(package_word(p, 1), 0u);
    EXPECT_EQ(package_word(p, UINT64_MAX / 4), 0u);
    EXPECT_EQ(package_word({}, 0), 0u);
}

TEST(FirmwarePackage, ModelFlagsPickTheLayout)
{
    struct Case {
        int32_t flags;
        size_t count;
        uint32_t row1_component, last_component;
    };
    const Case cases[] = {{4, 7, 2, 8},  {12, 7, 2, 8}, {8, 6, 2, 7},    {16, 6, 2, 7},  {24, 6, 2, 7},
                          {0, 8, 2, 9},  {1, 8, 2, 9},  {2, 8, 2, 9},    {32, 8, 2, 9},  {1024, 8, 2, 9},
                          {-1, 7, 2, 8}, {3, 8, 2, 9}};
    for (const Case &c : cases) {
        FirmwareLayout layout = firmware_layout(c.flags);
        EXPECT_EQ(layout.count, c.count) << c.flags;
        EXPECT_EQ(layout.rows[1].component_id, c.row1_component) << c.flags;
        EXPECT_EQ(layout.rows[layout.count - 1].component_id, c.last_component) << c.flags;
    }
    // Row 1 of the eight-component table is component 2 at other words than
    // in the seven-component table, whose row 1 the eighth row matches.
    EXPECT_EQ(firmware_layout(0).rows[1].version_word, 111u);
    EXPECT_EQ(firmware_layout(4).rows[1].version_word, 109u);
    EXPECT_EQ(firmware_layout(0).rows[7].version_word, 109u);
}

TEST(FirmwarePackage, VersionTexts)
{
    EXPECT_EQ(format_firmware_version(0x01020AFF), "01.02.0AFF");
    EXPECT_EQ(format_firmware_version(0), "00.00.0000");
    EXPECT_EQ(format_firmware_version(0xFFFFFFFF), "FF.FF.FFFF");
    struct Case {
        const char *text;
        std::optional<uint32_t> value;
    };
    const Case cases[] = {
        {"01.02.0304", 0x01020304}, {"1020304", 0x01020304},   {"+1020304", 0x01020304},
        {"01.02.0aff", 0x01020AFF}, {"0001020AFF", 0x01020AFF}, {"FF.FF.FFFF", 0xFFFFFFFF},
        {"..", std::nullopt},       {"", std::nullopt},         {"+", std::nullopt},
        {"-1", std::nullopt},       {"1FFFFFFFF", std::nullopt}, {"0x12", std::nullopt},
        {"1 2", std::nullopt},      {"++1", std::nullopt},      {"1.2g", std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(parse_firmware_version(c.text), c.value) << c.text;
    }
}

TEST(FirmwarePackage, ComparisonCodesAndLists)
{
    FirmwareLayout eight = firmware_layout(0);
    std::vector<uint32_t> zeros(8, 0);
    FirmwareComparison empty = compare_firmware_package({}, eight, zeros);
    EXPECT_EQ(empty.code, -3);
    EXPECT_EQ(empty.package_versions, std::vector<std::string>(8, "00.00.0000"));
    EXPECT_EQ(empty.package_versions, empty.resulting_versions);
    std::vector<uint32_t> one_up = zeros;
    one_up[3] = 5;
    EXPECT_EQ(compare_firmware_package({}, eight, one_up).code, -2);

    // Component 0 newer in the package, component 1 older.
    std::vector<uint8_t> p = package_with(4 * 200, {{104, 0x01020304}, {111, 0x00000001}});
    std::vector<uint32_t> current = zeros;
    current[0] = 0x01020300;
    current[1] = 0x00000002;
    FirmwareComparison mixed = compare_firmware_package(p, eight, current);
    EXPECT_EQ(mixed.code, 0);
    EXPECT_TRUE(mixed.entries[0].newer);
    EXPECT_FALSE(mixed.entries[1].newer);
    EXPECT_EQ(mixed.package_versions[0], "01.02.0304");
    EXPECT_EQ(mixed.resulting_versions[0], "01.02.0304");
    EXPECT_EQ(mixed.package_versions[1], "00.00.0001");
    EXPECT_EQ(mixed.resulting_versions[1], "00.00.0002");

    // Six components: row 6 (component 8) is not looked at.
    FirmwareComparison six = compare_firmware_package(package_with(4 * 148, {{147, 9}}), firmware_layout(8),
                                                      std::vector<uint32_t>(6, 0));
    EXPECT_EQ(six.entries.size(), 6u);
    EXPECT_EQ(six.code, -3);
}

TEST(FirmwarePackage, PlanSendsNewerPartsThatLieInsideThePackage)
{
    FirmwareLayout eight = firmware_layout(0);
    std::vector<FirmwareEntry> entries(8, FirmwareEntry{1, false});
    entries[2] = {0x30, true};
    entries[0] = {0x10, true};
    // Component 1 (row 0): data at 1000, 24 bytes; component 3 (row 2): data
    // ending exactly at the end of the package.
    std::vector<uint8_t> p = package_with(1040, {{151, 1000}, {162, 24}, {179, 1024}, {184, 16}});
    FirmwarePlan plan = plan_firmware_download(p, entries, eight);
    ASSERT_EQ(plan.error, "");
    ASSERT_EQ(plan.parts.size(), 2u);
    EXPECT_EQ(plan.parts[0].kind, 1u);
    EXPECT_EQ(plan.parts[0].version, 0x10u);
    EXPECT_EQ(plan.parts[0].offset, 1000u);
    EXPECT_EQ(plan.parts[0].size, 24u);
    EXPECT_EQ(plan.parts[1].kind, 3u);
    EXPECT_EQ(plan.parts[1].offset + plan.parts[1].size, p.size());

    // One byte further fails the whole plan.
    std::vector<uint8_t> over = package_with(1040, {{151, 1000}, {162, 24}, {179, 1025}, {184, 16}});
    FirmwarePlan refused = plan_firmware_download(over, entries, eight);
    EXPECT_NE(refused.error, "");
    EXPECT_TRUE(refused.parts.empty());

    // An offset and size whose 32-bit sum wraps to a small number.
    std::vector<uint8_t> wrap = package_with(1040, {{151, 0xFFFFFFF0}, {162, 0x20}});
    EXPECT_NE(plan_firmware_download(wrap, {entries[0], {1, false}, {1, false}, {1, false}, {1, false}, {1, false},
                                            {1, false}, {1, false}},
                                     eight)
                  .error,
              "");

    // A size word outside the package reads as 0; the library refuses that.
    FirmwarePlan zero = plan_firmware_download(package_with(4 * 152, {{151, 8}}), entries, eight);
    ASSERT_EQ(zero.error, "");
    EXPECT_EQ(zero.parts[0].size, 0u);

    // Entries of another count (another layout, or no read since the last
    // update) are refused.
    EXPECT_NE(plan_firmware_download(p, {}, eight).error, "");
    EXPECT_NE(plan_firmware_download(p, entries, firmware_layout(4)).error, "");
}

TEST(FirmwarePackage, ReadIntoTheStore)
{
    FirmwareStore store;
    const std::string path = temp_path("zpk");
    std::vector<uint8_t> p = package_with(4 * 200, {{104, 0x02000000}});
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(p.data()), std::streamsize(p.size()));
    std::vector<std::string> current(8, "00.00.0000");

    FirmwareReadOutcome read = read_firmware_package_into(store, 0, path, current);
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.result.code, 0);
    EXPECT_EQ(read.result.package_versions[0], "02.00.0000");
    EXPECT_EQ(store.package, p);
    EXPECT_EQ(store.entries.size(), 8u);

    // Bad versions or a wrong count fail before the store is touched; every
    // element is parsed before the count is compared.
    EXPECT_NE(read_firmware_package_into(store, 0, path, std::vector<std::string>(7, "0")).error, "");
    EXPECT_NE(read_firmware_package_into(store, 4, path, {"0", "0", "0", "0", "0", "0", "0", "-1"}).error, "");
    EXPECT_EQ(store.entries.size(), 8u);

    // A missing file, a folder or a FIFO: -1, empty lists, empty store.
    const std::string fifo = temp_path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string &bad : {path + ".missing", std::string(::testing::TempDir()), fifo,
                                   std::string("a\0b", 3)}) {
        FirmwareReadOutcome r = read_firmware_package_into(store, 0, bad, current);
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(r.result.code, -1) << bad;
        EXPECT_TRUE(r.result.package_versions.empty());
        EXPECT_TRUE(store.entries.empty());
        EXPECT_TRUE(store.package.empty());
    }

    // A package above the size cap is not read (a sparse file costs nothing).
    int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, off_t(kMaxFirmwarePackageBytes + 1)), 0);
    ::close(fd);
    EXPECT_EQ(read_firmware_package_into(store, 0, path, current).result.code, -1);
    ::unlink(path.c_str());
    ::unlink(fifo.c_str());
}

// A FIFO or a device named as the package is refused without being opened:
// a FIFO's writer is not released and a device's driver does not run. The
// system reports every real open of a watched file, none for a look at its
// kind.
TEST(FirmwarePackage, SpecialFilesAreNeverOpened)
{
    zttest::TempFolder folder("ztzpk");
    ASSERT_FALSE(folder.path().empty());
    const std::string fifo = folder / "fifo";
    const std::string device = folder / "null";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::vector<std::string> names = {fifo};
    // Only root may make a device node (a copy of /dev/null of our own, so
    // that nobody else opens it meanwhile).
    if (mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0) {
        names.push_back(device);
    }
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    for (const std::string &name : names) {
        ASSERT_GE(inotify_add_watch(watch, name.c_str(), IN_OPEN | IN_CLOSE), 0) << name;
    }
    FirmwareStore store;
    for (const std::string &name : names) {
        FirmwareReadOutcome r = read_firmware_package_into(store, 0, name, std::vector<std::string>(8, "0"));
        EXPECT_EQ(r.result.code, -1) << name;
        char events[4096];
        EXPECT_EQ(read(watch, events, sizeof events), -1) << name << " was opened";
    }
    close(watch);
}

} // namespace
} // namespace ztbidi_bindings

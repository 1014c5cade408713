// The printer-log export: a synthetic log against golden CSV files, the time
// window, local time, and hostile records.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "LogData.h"
#include "ZTControl.h"
#include "ctrl_fixture.h"
#include "special_files.h"
#include "synthetic_log.h"

namespace {

using namespace ctrltest;

std::string Golden(const char *name)
{
    return ReadFile(std::string(ZT_TEST_SOURCE_DIR) + "/golden/" + name);
}

void WriteBytes(const std::string &path, const ztsim::Bytes &b)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(b.data()), std::streamsize(b.size()));
}

size_t Lines(const std::string &text)
{
    return size_t(std::count(text.begin(), text.end(), '\n'));
}

// Fields of each line of a CSV file, quoted fields as one.
std::vector<size_t> FieldsPerLine(const std::string &text)
{
    std::vector<size_t> out;
    size_t fields = 1;
    bool quoted = false;
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            ++fields;
        else if (c == '\n' && !quoted) {
            out.push_back(fields);
            fields = 1;
        }
    }
    return out;
}

TEST(LogExport, GoldenFiles)
{
    ScopedTimeZone utc("UTC0");
    Scratch dir;
    WriteBytes(dir / "raw.log", SyntheticLog());
    const std::string p = dir / "print.csv", o = dir / "oper.csv", m = dir / "maint.csv";
    ASSERT_EQ(ZTPickLog((dir / "raw.log").c_str(), p.c_str(), o.c_str(), m.c_str(), 0, 0), 0);
    EXPECT_EQ(ReadFile(p), Golden("log_print.csv"));
    EXPECT_EQ(ReadFile(o), Golden("log_oper.csv"));
    EXPECT_EQ(ReadFile(m), Golden("log_maint.csv"));
}

TEST(LogExport, TimeWindow)
{
    ScopedTimeZone utc("UTC0");
    Scratch dir;
    WriteBytes(dir / "raw.log", SyntheticLog());
    const std::string p = dir / "print.csv", o = dir / "oper.csv", m = dir / "maint.csv";
    const struct {
        long from, to;
        size_t prints, operations, maintenance; // lines after the header
    } rows[] = {
        {0, 0, 2, 11, 13},
        {kC0, kC0 + 7001, 2, 11, 13},
        {kC0 + 21, 0, 1, 9, 13},           // print A started before the window
        {kC0, kC0 + 5064, 1, 8, 0},        // print B ends after it
        {kC0 + 6000, kC0 + 6000, 0, 0, 1}, // both ends belong to the window
        {kC0 + 8000, 0, 0, 0, 0},
    };
    for (const auto &r : rows) {
        ASSERT_EQ(ZTPickLog((dir / "raw.log").c_str(), p.c_str(), o.c_str(), m.c_str(), r.from, r.to), 0);
        EXPECT_EQ(Lines(ReadFile(p)), r.prints + 1) << r.from << " " << r.to;
        EXPECT_EQ(Lines(ReadFile(o)), r.operations + 1) << r.from << " " << r.to;
        EXPECT_EQ(Lines(ReadFile(m)), r.maintenance + 1) << r.from << " " << r.to;
    }
}

TEST(LogExport, LocalTimeWithDaylightSaving)
{
    ScopedTimeZone cet("CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_EQ(ztctrl::ClockText(kC0), "01/07/2024 14:00:00");
    EXPECT_EQ(ztctrl::ClockText(kC0 - 182 * 86400), "01/01/2024 13:00:00");
    Scratch dir;
    WriteBytes(dir / "raw.log", SyntheticLog());
    const std::string o = dir / "oper.csv";
    ASSERT_EQ(ZTPickLog((dir / "raw.log").c_str(), nullptr, o.c_str(), "", 0, 0), 0);
    const std::string head = "#clock,status,parameter\n01/07/2024 14:00:00,Power ON,-\n";
    EXPECT_EQ(ReadFile(o).substr(0, head.size()), head);
}

TEST(LogExport, Failures)
{
    Scratch dir;
    const std::string raw = dir / "raw.log", ok = dir / "ok.csv", bad = dir / "no/file.csv";
    WriteBytes(raw, SyntheticLog());
    EXPECT_EQ(ZTPickLog((dir / "missing.log").c_str(), ok.c_str(), ok.c_str(), ok.c_str(), 0, 0), -2601);
    EXPECT_EQ(ZTPickLog(dir.Dir().c_str(), ok.c_str(), ok.c_str(), ok.c_str(), 0, 0), -2601);
    EXPECT_EQ(ZTPickLog(nullptr, ok.c_str(), ok.c_str(), ok.c_str(), 0, 0), -2601);
    WriteBytes(dir / "empty.log", {'x', 'E', 'd', 'G', 'e', 0, 0, 0}); // the marker off the 4-byte grid
    EXPECT_EQ(ZTPickLog((dir / "empty.log").c_str(), ok.c_str(), ok.c_str(), ok.c_str(), 0, 0), -2602);
    EXPECT_EQ(ZTPickLog(raw.c_str(), bad.c_str(), ok.c_str(), ok.c_str(), 0, 0), -2603);
    EXPECT_EQ(ZTPickLog(raw.c_str(), ok.c_str(), bad.c_str(), ok.c_str(), 0, 0), -2604);
    EXPECT_EQ(ZTPickLog(raw.c_str(), ok.c_str(), ok.c_str(), bad.c_str(), 0, 0), -2605);
    // A failed output leaves the ones before it.
    const std::string first = dir / "first.csv";
    EXPECT_EQ(ZTPickLog(raw.c_str(), first.c_str(), bad.c_str(), ok.c_str(), 0, 0), -2604);
    EXPECT_EQ(Lines(ReadFile(first)), 3u);
}

// Records that ask for more than a record keeps, entries outside what was
// read, and logs cut anywhere never take the reader past its buffers.
TEST(LogExport, HostileRecords)
{
    ScopedTimeZone utc("UTC0");
    Scratch dir;
    LogBuilder l;
    Payload big(255);
    big.Be(0, 9).Be(4, 9).Text(52, "P").Be(188, 500).Be(192, 700);
    for (size_t i = 196; i < 255; ++i)
        big.At(i, 0xEE);
    l.Add(kC0, 0x90110000, big.b);
    l.Add(kC0 + 1, 0x90080000, Payload(255).Text(4, "long").b);
    l.Add(kC0 + 2, 0x90120000, Payload(32).Be(4, 0x7FFFFFFF).At(16, 0x04).At(17, 0xB0).b); // entry far outside
    l.Add(kC0 + 3, 0x90120000, Payload(32).Be(4, 15).b);                                   // past what was read
    l.Add(kC0 + 4, 0x91000000, Payload(8).Be(0, 9).Be(4, 9).b);
    l.Add(kC0 + 5, 0x91010000, Payload(16).b);
    l.Add(kC0 + 6, 0x12620000, Payload(255).Text(0, std::string(250, 'x').c_str()).b);
    const std::string raw = dir / "raw.log", p = dir / "p.csv", o = dir / "o.csv", m = dir / "m.csv";
    WriteBytes(raw, l.log);
    ASSERT_EQ(ZTPickLog(raw.c_str(), p.c_str(), o.c_str(), m.c_str(), 0, 0), 0);
    const std::string prints = ReadFile(p);
    // The hundredths were read; the entries outside the record left the resolution at 0.
    EXPECT_NE(prints.find(",\"long\",00:00:01,0,0,0,0,7.000000,5.000000,12.000000,DTG,P,Color Only,OFF,0,"),
              std::string::npos)
        << prints;
    // The text is cut at what a record keeps.
    EXPECT_NE(ReadFile(m).find("Firmware Update (USB)," + std::string(244, 'x') + ",-\n"), std::string::npos);

    // The same log cut at every length: never more than was there.
    for (size_t n = 0; n <= l.log.size(); n += 7) {
        WriteBytes(raw, ztsim::Bytes(l.log.begin(), l.log.begin() + long(n)));
        const int r = ZTPickLog(raw.c_str(), p.c_str(), o.c_str(), m.c_str(), 0, 0);
        EXPECT_TRUE(r == 0 || r == -2602) << n;
    }
    // A marker at the very end: a header cut short still counts as a record.
    WriteBytes(raw, {'E', 'd', 'G', 'e'});
    ztctrl::CLogData log(raw.c_str());
    EXPECT_TRUE(log.countEdge());
    EXPECT_EQ(log.Operations().size(), 1u);
}

// Printer texts that hold a separator, a quote, a line break or a control
// character shift no column and reach no file raw: such a field is quoted
// and its control characters are spaces.
TEST(LogExport, PrinterTextsKeepTheColumns)
{
    ScopedTimeZone utc("UTC0");
    Scratch dir;
    LogBuilder l;
    l.Add(kC0, 0x90110000, Payload(255).Be(0, 9).Be(4, 9).Text(52, "1,\"2\a\n").b);
    l.Add(kC0 + 1, 0x90080000, Payload(255).Text(4, "a,\"b\"\r\nc\x1b").b);
    l.Add(kC0 + 4, 0x91000000, Payload(8).Be(0, 9).Be(4, 9).b);
    l.Add(kC0 + 5, 0x91010000, Payload(16).b);
    l.Add(kC0 + 6, 0x12620000, Payload(255).Text(0, "v1,\"x\"\r\n\x1b").b);
    const std::string raw = dir / "raw.log", p = dir / "p.csv", o = dir / "o.csv", m = dir / "m.csv";
    WriteBytes(raw, l.log);
    ASSERT_EQ(ZTPickLog(raw.c_str(), p.c_str(), o.c_str(), m.c_str(), 0, 0), 0);
    const std::string prints = ReadFile(p), opers = ReadFile(o), maint = ReadFile(m);
    EXPECT_EQ(FieldsPerLine(prints), std::vector<size_t>({35, 35})) << prints;
    EXPECT_NE(prints.find(",\"a,\"\"b\"\"  c \","), std::string::npos) << prints;
    EXPECT_NE(prints.find(",\"1,\"\"2  \","), std::string::npos) << prints;
    EXPECT_NE(opers.find(",Print,\"a,\"\"b\"\"  c \"\n"), std::string::npos) << opers;
    EXPECT_NE(maint.find(",Firmware Update (USB),\"v1,\"\"x\"\"   \",-\n"), std::string::npos) << maint;
    for (const std::string *f : {&prints, &opers, &maint})
        for (char c : *f)
            EXPECT_TRUE(uint8_t(c) >= 0x20 || c == '\n') << int(c) << " in " << *f;
}

// A file that another user planted at a CSV file's name is never written
// into: root puts a file of its own in its place, another caller is refused.
TEST(LogExport, PlantedFilesNeverWrittenInto)
{
    specialfiles::StickyFolder dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string raw = dir / "raw.log";
    WriteBytes(raw, SyntheticLog());
    ASSERT_EQ(::chmod(raw.c_str(), 0644), 0);
    const std::string names[] = {dir / "p.csv", dir / "o.csv", dir / "m.csv"};
    const int32_t refused[] = {-2603, -2604, -2605};
    for (size_t i = 0; i < 3; ++i) {
        std::string paths[3] = {dir / "p-ok.csv", dir / "o-ok.csv", dir / "m-ok.csv"};
        paths[i] = names[i];
        auto pick = [&] { return ZTPickLog(raw.c_str(), paths[0].c_str(), paths[1].c_str(), paths[2].c_str(), 0, 0); };
        specialfiles::Planted planted(names[i]);
        ASSERT_TRUE(planted.ok());
        for (const std::string &q : paths)
            if (q != names[i])
                ::unlink(q.c_str()); // root's from the round before: the other caller could not replace them
        EXPECT_EQ(specialfiles::AsOtherUser(pick), refused[i]) << names[i];
        EXPECT_TRUE(planted.Untouched()) << names[i];
        EXPECT_TRUE(planted.StillThere()) << names[i];
        EXPECT_EQ(pick(), 0) << names[i];
        EXPECT_TRUE(planted.Untouched()) << names[i];
        EXPECT_TRUE(planted.ReplacedBy(geteuid())) << names[i];
        EXPECT_GT(Lines(ReadFile(names[i])), 1u) << names[i];
    }
}

// A raw log given as a FIFO, a device or a folder is refused without being
// opened: no writer of the FIFO is waited for, no driver's open runs. A link
// to a regular log is read like the log itself.
TEST(LogExport, OnlyRegularLogsAreOpened)
{
    Scratch dir;
    const std::string out = dir / "o.csv";
    WriteBytes(dir / "raw.log", SyntheticLog());
    ASSERT_TRUE(specialfiles::MakeFifo(dir / "fifo.log"));
    const bool device = specialfiles::MakeNullDevice(dir / "null.log");
    ASSERT_EQ(::symlink("raw.log", (dir / "link.log").c_str()), 0);
    const struct {
        std::string path;
        int32_t rc;
    } cases[] = {
        {dir / "fifo.log", -2601},
        {dir / "null.log", -2601},
        {dir.Dir(), -2601},
        {dir / "link.log", 0},
    };
    for (const auto &c : cases) {
        if (c.path == dir / "null.log" && !device)
            continue; // no device nodes here
        specialfiles::OpenWatch watch(c.path);
        ASSERT_TRUE(watch.ok()) << c.path;
        const int32_t rc = specialfiles::Bounded(
            c.path, [&] { return ZTPickLog(c.path.c_str(), nullptr, out.c_str(), nullptr, 0, 0); });
        EXPECT_EQ(rc, c.rc) << c.path;
        if (c.rc != 0) {
            EXPECT_FALSE(watch.Opened()) << c.path << " was opened before its kind was known";
        }
    }
    EXPECT_TRUE(specialfiles::IsFifo(dir / "fifo.log"));
    EXPECT_EQ(Lines(ReadFile(out)), 12u);
}

// A CSV file that replaces one keeps that file's mode, never wider than 0644
// (a user's private 0600 file stays private); a new one gets 0644 less the
// file-mode mask.
TEST(LogExport, OutputModes)
{
    Scratch dir;
    WriteBytes(dir / "raw.log", SyntheticLog());
    const struct {
        mode_t mask, before, after; // before 0: no file there
    } rows[] = {
        {022, 0600, 0600}, {022, 0640, 0640}, {022, 0666, 0644}, {022, 0, 0644},
        {027, 0, 0640},    {077, 0, 0600},    {077, 0644, 0644}, {0, 0, 0644},
    };
    for (const auto &r : rows) {
        const std::string names[] = {dir / "p.csv", dir / "o.csv", dir / "m.csv"};
        for (const std::string &n : names) {
            ::unlink(n.c_str());
            if (r.before != 0) {
                WriteBytes(n, {'o', 'l', 'd'});
                ASSERT_EQ(::chmod(n.c_str(), r.before), 0);
            }
        }
        const mode_t old = ::umask(r.mask);
        const int32_t rc =
            ZTPickLog((dir / "raw.log").c_str(), names[0].c_str(), names[1].c_str(), names[2].c_str(), 0, 0);
        ::umask(old);
        ASSERT_EQ(rc, 0);
        for (const std::string &n : names) {
            struct stat st;
            ASSERT_EQ(::lstat(n.c_str(), &st), 0) << n;
            EXPECT_EQ(st.st_mode & 07777, r.after) << n << std::oct << ": mask " << r.mask << ", before " << r.before;
            EXPECT_GT(Lines(ReadFile(n)), 1u) << n;
        }
    }
}

} // namespace

// Device operations of ZTControlPrinter against the simulated printer, the
// status export's network reader and the CSV item tables.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "Control.h"
#include "NetworkPrinter.h"
#include "StatusItems.h"
#include "ZTControl.h"
#include "ZTQDriver.h"
#include "ctrl_fixture.h"
#include "sim/ControlPort.h"
#include "sim/StatusRecords.h"
#include "status_record.h"

namespace {

using namespace ctrltest;

TEST(ControlOperate, EachOperationReachesThePrinter)
{
    ztsim::PrinterState state;
    state.settings.startPrintValue = 0xA1B2C3D4;
    auto sim = StartSim(1, state);
    const std::string address = TestAddress(1);
    const struct {
        int operation, value;
        uint16_t request;
        std::vector<uint8_t> payloadStart;
        const char *printed;
    } rows[] = {
        {10, 99, 137, {'Z', 'T', 'Q', 'F'}, "A1B2C3D4"},
        {101, 3, 160, {3, 1}, ""},
        {102, 2, 161, {2}, ""},
        {103, 5, 162, {5}, ""},
    };
    for (const auto &r : rows) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(ZTControlPrinter(address.c_str(), r.operation, r.value, ZT_CONTROL_OPERATE), 0) << r.operation;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), r.printed) << r.operation;
        const auto requests = sim->Requests();
        ASSERT_FALSE(requests.empty());
        const auto &commands = requests.back().commands;
        const auto c = std::find_if(commands.begin(), commands.end(), [&](const auto &c) { return c.id == r.request; });
        ASSERT_NE(c, commands.end()) << r.operation;
        ASSERT_GE(c->payload.size(), r.payloadStart.size());
        EXPECT_TRUE(std::equal(r.payloadStart.begin(), r.payloadStart.end(), c->payload.begin())) << r.operation;
    }
}

TEST(ControlOperate, Failures)
{
    auto sim = StartSim(2);
    const std::string address = TestAddress(2);
    // Operations outside the four are refused before anything is opened.
    for (int op : {0, 9, 11, 100, 104, -1})
        EXPECT_EQ(ZTControlPrinter(address.c_str(), op, 0, ZT_CONTROL_OPERATE), -2900) << op;
    EXPECT_TRUE(sim->Requests().empty());
    EXPECT_EQ(ZTControlPrinter("no such queue", 101, 0, ZT_CONTROL_OPERATE), -2901);
    EXPECT_EQ(ZTControlPrinter(nullptr, 101, 0, ZT_CONTROL_OPERATE), -2901);

    // The printer's reply code 1 and any other code.
    for (const auto &[code, expected] : {std::pair{1, -2904}, std::pair{7, -2902}}) {
        ztsim::PrinterState s;
        s.resultCode = code;
        sim->SetState(s);
        testing::internal::CaptureStdout();
        EXPECT_EQ(ZTControlPrinter(address.c_str(), 10, 0, ZT_CONTROL_OPERATE), expected) << code;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << code;
        EXPECT_EQ(ZTControlPrinter(address.c_str(), 103, 1, ZT_CONTROL_OPERATE), expected) << code;
    }
}

TEST(ControlStatus, NetworkReaderTakesRecordAndInkVersions)
{
    auto sim = StartSim(3);
    const std::string address = TestAddress(3);
    const std::vector<uint8_t> record = ChosenStatusRecord();
    sim->SetControlReply(24, ztsim::ControlReply{0x118, record});
    sim->SetControlReply(25, ztsim::ControlReply{0x119, ChosenInkVersions()});
    std::vector<uint8_t> status, ink;
    ASSERT_EQ(ztctrl::ZTGetStatusLAN(address.c_str(), status, ink), 0);
    EXPECT_EQ(status, record);
    EXPECT_EQ(ink, (std::vector<uint8_t>{5, 6, 7, 8, 9, 10, 12, 0, 0, 13}));
    const auto requests = sim->ControlRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].command, 0x18);
    EXPECT_EQ(requests[1].command, 0x19);
    for (const auto &r : requests) {
        EXPECT_TRUE(r.wellFormed) << r.problem;
        EXPECT_EQ(r.payload, ztsim::Bytes(4, 0));
    }

    // The simulator's own record and its ink versions (792 bytes as a printer
    // of this line sends it; 10 pairs fill the 24 data bytes).
    ztsim::PrinterState s;
    s.statusSeed = 77;
    s.settings.inkVersions = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10};
    auto plain = StartSim(4, s);
    plain->SetControlReply(24, ztsim::ControlReply{0x118, ztsim::StatusRecord792(s)});
    ASSERT_EQ(ztctrl::ZTGetStatusLAN(TestAddress(4).c_str(), status, ink), 0);
    EXPECT_EQ(status, ztsim::StatusRecord792(s));
    EXPECT_EQ(ink, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST(ControlStatus, NetworkReaderFailures)
{
    auto sim = StartSim(5);
    const std::string address = TestAddress(5);
    std::vector<uint8_t> status, ink;
    // The simulator's plain record is 780 bytes: not the reply a status export takes.
    EXPECT_EQ(ztctrl::ZTGetStatusLAN(address.c_str(), status, ink), -3);
    sim->SetControlReply(24, ztsim::ControlReply{0x118, ChosenStatusRecord()});
    // Ink versions of another length than 24.
    EXPECT_EQ(ztctrl::ZTGetStatusLAN(address.c_str(), status, ink), -3);
    sim->SetControlReply(25, ztsim::ControlReply{0x119, ChosenInkVersions()});
    EXPECT_EQ(ztctrl::ZTGetStatusLAN(address.c_str(), status, ink), 0);
    // A nonzero status word.
    auto bad = ChosenStatusRecord();
    bad[3] = 2;
    sim->SetControlReply(24, ztsim::ControlReply{0x118, bad});
    EXPECT_EQ(ztctrl::ZTGetStatusLAN(address.c_str(), status, ink), -3);
    // Nobody listens on this address.
    EXPECT_EQ(ztctrl::ZTGetStatusLAN(TestAddress(6).c_str(), status, ink), -1);
}

// A reply that arrives a byte at a time is read whole, not cut at the first
// packet; a silent printer ends the read at its time limit.
TEST(ControlStatus, SplitReplyAndSilence)
{
    auto sim = StartSim(7);
    const std::string address = TestAddress(7);
    sim->SetControlReply(24, ztsim::ControlReply{0x118, ChosenStatusRecord()});
    sim->SetControlReply(25, ztsim::ControlReply{0x119, ChosenInkVersions()});
    sim->ScriptControlFaults({ztsim::Fault(ztsim::Fault::Drip, 0), ztsim::Fault(ztsim::Fault::Drip, 1)});
    std::vector<uint8_t> status, ink;
    ASSERT_EQ(ztctrl::ZTGetStatusLAN(address.c_str(), status, ink), 0);
    EXPECT_EQ(status, ChosenStatusRecord());

    sim->ScriptControlFaults({ztsim::Fault(ztsim::Fault::Silence)});
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(ztctrl::ZTGetStatusLAN(address.c_str(), status, ink), -3);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(s, 2.5);
    EXPECT_LT(s, 30.0);
}

// An address without a queue is read through the communication C interface
// (the job port here), whose record is the plain 780 bytes.
TEST(ControlStatus, FilesThroughTheCInterface)
{
    ScopedTimeZone utc("UTC0");
    Scratch dir;
    ztsim::PrinterState state;
    state.statusSeed = 31;
    auto sim = StartSim(8, state);
    const std::string address = TestAddress(8);
    const std::string s = dir / "s.csv", o = dir / "o.csv", m = dir / "m.csv";
    ASSERT_EQ(ZTGetStatus(address.c_str(), s.c_str(), o.c_str(), m.c_str()), 0);
    const auto record = ztsim::BuildStatusRecord(ztsim::StatusKind::Ztq8HvEnhanceRealtime, 31).bytes;
    char first[64];
    std::snprintf(first, sizeof first, "\"Printer Status\",%02X%02X%02X%02X\n", record[4], record[5], record[6],
                  record[7]);
    const std::string status = ReadFile(s);
    EXPECT_EQ(status.substr(0, std::strlen(first)), first);
    EXPECT_EQ(std::count(status.begin(), status.end(), '\n'), 13);
    const std::string maint = ReadFile(m);
    EXPECT_EQ(std::count(maint.begin(), maint.end(), '\n'), 43);
    EXPECT_NE(maint.find("\"ICStickVerM\",5\n\"ICStickVerW\",23\n\"ICStickVerGr\",0\n"), std::string::npos) << maint;

    state.resultCode = 4;
    sim->SetState(state);
    EXPECT_EQ(ZTGetStatus(address.c_str(), s.c_str(), o.c_str(), m.c_str()), -2702);
}

TEST(ControlStatus, InkVersionPairs)
{
    const struct {
        std::vector<uint8_t> data;
        std::vector<uint8_t> slots;
    } rows[] = {
        {{}, std::vector<uint8_t>(10, 0)},
        {{6, 42}, {0, 0, 0, 0, 0, 0, 42, 0, 0, 0}},
        {{10, 1, 255, 2, 6}, std::vector<uint8_t>(10, 0)}, // ids above 9, an odd byte at the end
        {{3, 1, 3, 2}, {0, 0, 0, 2, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto &r : rows) {
        std::vector<uint8_t> v = {9, 9, 9};
        ztctrl::AnalyzeInkVersion(v, r.data.data(), r.data.size());
        EXPECT_EQ(v, r.slots);
    }
}

TEST(ControlStatus, CsvTables)
{
    ScopedTimeZone utc("UTC0");
    Scratch dir;
    const std::vector<uint8_t> r = ChosenStatusRecord();
    const std::vector<uint8_t> ink = {5, 6, 7, 8, 9, 10, 12, 0, 0, 13};
    EXPECT_EQ(ztctrl::WriteCsvFile((dir / "s.csv").c_str(), false, r.data(), r.size(), ztctrl::itemStatus), 0);
    EXPECT_EQ(ztctrl::WriteCsvFile((dir / "o.csv").c_str(), false, r.data(), r.size(), ztctrl::itemOption), 0);
    EXPECT_EQ(ztctrl::WriteCsvFile((dir / "m.csv").c_str(), false, r.data(), r.size(), ztctrl::itemMaint), 0);
    EXPECT_EQ(ztctrl::WriteCsvFile((dir / "m.csv").c_str(), true, ink.data(), ink.size(), ztctrl::itemMainteInkVer), 0);
    EXPECT_EQ(ReadFile(dir / "s.csv"), ExpectedStatusCsv());
    EXPECT_EQ(ReadFile(dir / "o.csv"), ExpectedOptionCsv());
    EXPECT_EQ(ReadFile(dir / "m.csv"), ExpectedMaintenanceCsv());

    // A record that ends inside "Current JobID" (632 to 635 bytes) gets the
    // nine lines up to "Current File"; one more byte, the next line too.
    for (size_t size : {632u, 633u, 635u, 636u}) {
        EXPECT_EQ(ztctrl::WriteCsvFile((dir / "s.csv").c_str(), false, r.data(), size, ztctrl::itemStatus), -2);
        const std::string text = ReadFile(dir / "s.csv");
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), size < 636 ? 9 : 10) << size;
    }
    EXPECT_EQ(ztctrl::WriteCsvFile((dir / "none/s.csv").c_str(), false, r.data(), r.size(), ztctrl::itemStatus), -1);
}

// The ink versions are appended to the maintenance file only where it is the
// caller's own file under no other name: a hard link to another file at that
// name is refused and the other file stays as it was. A file that an output
// replaces keeps its narrower mode.
TEST(ControlStatus, OutputsAlreadyThere)
{
    ScopedTimeZone utc("UTC0");
    Scratch dir;
    const std::vector<uint8_t> r = ChosenStatusRecord();
    const std::vector<uint8_t> ink = {5, 6, 7, 8, 9, 10, 12, 0, 0, 13};
    const std::string other = dir / "other.txt", m = dir / "m.csv", s = dir / "s.csv";
    {
        std::ofstream(other) << "someone's notes\n";
    }
    ASSERT_EQ(::link(other.c_str(), m.c_str()), 0);
    EXPECT_EQ(ztctrl::WriteCsvFile(m.c_str(), true, ink.data(), ink.size(), ztctrl::itemMainteInkVer), -1);
    EXPECT_EQ(ReadFile(other), "someone's notes\n");
    // The maintenance write puts a new file at the name; the append goes there.
    EXPECT_EQ(ztctrl::WriteCsvFile(m.c_str(), false, r.data(), r.size(), ztctrl::itemMaint), 0);
    EXPECT_EQ(ztctrl::WriteCsvFile(m.c_str(), true, ink.data(), ink.size(), ztctrl::itemMainteInkVer), 0);
    EXPECT_EQ(ReadFile(m), ExpectedMaintenanceCsv());
    EXPECT_EQ(ReadFile(other), "someone's notes\n");

    for (const mode_t before : {0600u, 0640u}) {
        {
            std::ofstream(s) << "older\n";
        }
        ASSERT_EQ(::chmod(s.c_str(), before), 0);
        EXPECT_EQ(ztctrl::WriteCsvFile(s.c_str(), false, r.data(), r.size(), ztctrl::itemStatus), 0);
        struct stat st;
        ASSERT_EQ(::lstat(s.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, before);
        EXPECT_EQ(ReadFile(s), ExpectedStatusCsv());
    }
}

TEST(ControlStatus, DatesInLocalTime)
{
    const ztctrl::_TITEM_ row{"d", 0, ztctrl::kDate, 4, 1};
    const uint8_t july[4] = {0x2E, 0x15, 0x56, 0xC0};    // 2024-07-01 12:00:00 UTC
    const uint8_t january[4] = {0x2D, 0x25, 0x65, 0xC0}; // 2024-01-01 12:00:00 UTC
    {
        ScopedTimeZone utc("UTC0");
        EXPECT_EQ(ztctrl::ItemText(row, july), ",01/07/2024 12:00:00");
        EXPECT_EQ(ztctrl::ItemText(row, january), ",01/01/2024 12:00:00");
    }
    ScopedTimeZone cet("CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_EQ(ztctrl::ItemText(row, july), ",01/07/2024 14:00:00");
    EXPECT_EQ(ztctrl::ItemText(row, january), ",01/01/2024 13:00:00");
}

TEST(ControlStatus, SmallExports)
{
    EXPECT_EQ(ZTCheckStatus(), nullptr);
    EXPECT_EQ(ZTGetCustom(), ZTQ_GetCustomMode(256));
}

} // namespace

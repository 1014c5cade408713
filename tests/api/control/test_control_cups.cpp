// The export calls that start from a print queue, against a private cupsd
// whose queues point at simulated printers on this test's loopback addresses.
#include <gtest/gtest.h>

#include "CupsHarness.h"
#include "ZTControl.h"
#include "ctrl_fixture.h"
#include "sim/ControlPort.h"
#include "sim/LogRecords.h"
#include "status_record.h"

namespace {

using namespace ctrltest;

// A queue whose device names the printer's address with a port: the
// network control port is reached on the host part.
void AddNetworkQueue(zttest::CupsHarness &cups, const std::string &name, const std::string &address)
{
    // An ASSERT inside a void helper returns only from the helper, so a failed queue setup shows
    // as a failure while the calling test carries on.
    ASSERT_TRUE(cups.AddQueue(name, "Vantrel ZTQ510", "socket://" + address + ":9100", name)) << cups.Error();
}

TEST(ControlCups, ConfigurationCommands)
{
    zttest::CupsHarness cups;
    ASSERT_TRUE(cups.Start()) << cups.Error();
    auto sim = StartSim(11);
    AddNetworkQueue(cups, "ZT_Net", TestAddress(11));
    AddNetworkQueue(cups, "ZT_Gone", TestAddress(12)); // nothing listens there
    // A USB device has no network address, so configuration commands to it fail like an unknown
    // queue, with -2401.
    ASSERT_TRUE(cups.AddQueue("ZT_USB", "Vantrel ZTQ510", "usb://Vantrel/ZTQ510?serial=1", "ZT_USB"));
    // Command 7 is the realtime status request: its 428 bytes start with the status word.
    sim->SetControlReply(7, ztsim::ControlReply{0x107, ztsim::Bytes(428, 0)});

    // Selector 0 sends index + 1 as the control command. The value 77 does not reach the payload,
    // which stays four zero bytes.
    for (int index = 0; index < 8; ++index)
        EXPECT_EQ(ZTControlPrinter("ZT_Net", index, 77, 0), 0) << index;
    const auto requests = sim->ControlRequests();
    // There must be exactly eight requests, one per index; the simulator answers index 6 (command
    // 7) with the 428-byte reply set above.
    ASSERT_EQ(requests.size(), 8u);
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_TRUE(requests[i].wellFormed) << requests[i].problem;
        EXPECT_EQ(requests[i].command, i + 1);
        EXPECT_EQ(requests[i].payload, ztsim::Bytes(4, 0));
    }
    // Any selector but the operate one is a configuration command.
    EXPECT_EQ(ZTControlPrinter("ZT_Net", 10, 0, ZT_CONTROL_OPERATE + 1), -2400);
    // An index below 0 is refused like a wrong selector, before any request is sent, as the
    // unchanged count of eight shows below.
    EXPECT_EQ(ZTControlPrinter("ZT_Net", -1, 0, 0), -2400);
    // A queue that is not networked, one where nobody answers and an unknown one all give -2401.
    EXPECT_EQ(ZTControlPrinter("ZT_USB", 0, 0, 0), -2401);
    EXPECT_EQ(ZTControlPrinter("ZT_Gone", 0, 0, 0), -2401);
    EXPECT_EQ(ZTControlPrinter("no such queue", 0, 0, 0), -2401);
    EXPECT_EQ(sim->ControlRequests().size(), 8u);

    using F = ztsim::Fault;
    // Each row breaks one reply. Only the reply split into one-byte packets and the nonzero first
    // status byte still succeed, while a nonzero fourth byte fails.
    const struct {
        const char *name;
        F fault;
        ztsim::Bytes reply; // replaces the answer to command 1 when not empty
        int expected;
    } rows[] = {
        {"reply in one-byte packets", F(F::Drip, 1), {}, 0},
        {"wrong reply command", F(F::WrongReplyCommand), {}, -2403},
        {"noise before the frame", F(F::GarbageBeforeMarker, 0, 5), {}, -2403},
        {"cut reply", F(F::Truncate, 0, 10), {}, -2403},
        {"closed without reply", F(F::CloseWithoutReply), {}, -2403},
        {"nonzero status byte", F(), {0, 0, 0, 1}, -2403},
        {"status in the first byte only", F(), {1, 0, 0, 0}, 0},
        {"longer data than the header asks", F(), {0, 0, 0, 0, 0}, -2403},
        {"silent printer", F(F::Silence), {}, -2403},
    };
    for (const auto &r : rows) {
        // Command 1's reply and the fault are set again before each call, so nothing from the
        // previous row carries over.
        sim->SetControlReply(1, ztsim::ControlReply{0x101, r.reply.empty() ? ztsim::Bytes(4, 0) : r.reply});
        sim->ScriptControlFaults({r.fault});
        EXPECT_EQ(ZTControlPrinter("ZT_Net", 0, 0, 0), r.expected) << r.name;
    }
}

TEST(ControlCups, StatusFilesOverTheNetwork)
{
    // UTC0 fixes the printed dates, so all three files must match status_record.h byte for byte.
    ScopedTimeZone utc("UTC0");
    Scratch dir;
    zttest::CupsHarness cups;
    ASSERT_TRUE(cups.Start()) << cups.Error();
    auto sim = StartSim(13);
    AddNetworkQueue(cups, "ZT_Net", TestAddress(13));
    AddNetworkQueue(cups, "ZT_Gone", TestAddress(14));
    sim->SetControlReply(24, ztsim::ControlReply{0x118, ChosenStatusRecord()});
    sim->SetControlReply(25, ztsim::ControlReply{0x119, ChosenInkVersions()});

    const std::string s = dir / "status.csv", o = dir / "option.csv", m = dir / "maint.csv";
    {
        // A longer file already sits at the maintenance path. An exact match afterwards proves
        // that it is replaced whole, with no tail of the old text left.
        std::ofstream old(m);
        old << "an older, longer maintenance file that the new one replaces whole\n";
    }
    ASSERT_EQ(ZTGetStatus("ZT_Net", s.c_str(), o.c_str(), m.c_str()), 0);
    EXPECT_EQ(ReadFile(s), ExpectedStatusCsv());
    EXPECT_EQ(ReadFile(o), ExpectedOptionCsv());
    EXPECT_EQ(ReadFile(m), ExpectedMaintenanceCsv());

    // No paths: the printer is still read.
    const size_t asked = sim->ControlRequests().size();
    // Null and empty paths write nothing, yet both control requests still go out, two more than
    // before.
    EXPECT_EQ(ZTGetStatus("ZT_Net", nullptr, "", nullptr), 0);
    EXPECT_EQ(sim->ControlRequests().size(), asked + 2);

    const std::string missing = dir / "no/folder.csv";
    // Each output path has its own failure code: -2704 for status, -2705 for option, -2706 for
    // maintenance.
    EXPECT_EQ(ZTGetStatus("ZT_Net", missing.c_str(), o.c_str(), m.c_str()), -2704);
    EXPECT_EQ(ZTGetStatus("ZT_Net", s.c_str(), missing.c_str(), m.c_str()), -2705);
    EXPECT_EQ(ZTGetStatus("ZT_Net", s.c_str(), o.c_str(), missing.c_str()), -2706);
    EXPECT_EQ(ZTGetStatus("ZT_Gone", s.c_str(), o.c_str(), m.c_str()), -2701);
    // A 780-byte status reply is refused with -2703 even though the printer answered.
    sim->SetControlReply(24, ztsim::ControlReply{0x118, ztsim::Bytes(780, 0)});
    EXPECT_EQ(ZTGetStatus("ZT_Net", s.c_str(), o.c_str(), m.c_str()), -2703);
}

TEST(ControlCups, IdentifierFiles)
{
    Scratch dir;
    zttest::CupsHarness cups;
    ASSERT_TRUE(cups.Start()) << cups.Error();
    auto sim = StartSim(15);
    AddNetworkQueue(cups, "ZT_Net", TestAddress(15));
    const std::string d = dir / "digits", s = dir / "serial", m = dir / "mac";
    // The files hold the bare values with no trailing newline, since ReadFile compares the whole
    // contents.
    ASSERT_EQ(ZTGetNumber("ZT_Net", d.c_str(), s.c_str(), m.c_str()), 0);
    EXPECT_EQ(ReadFile(d), "510000000000000042");
    EXPECT_EQ(ReadFile(s), "ZT0001234");
    EXPECT_EQ(ReadFile(m), "00:1b:a9:0c:12:ff");
    // Null and empty paths skip the digits and serial files, and only the third file is written.
    EXPECT_EQ(ZTGetNumber("ZT_Net", nullptr, "", m.c_str()), 0);

    const std::string bad = dir / "no/file";
    EXPECT_EQ(ZTGetNumber("ZT_Net", bad.c_str(), s.c_str(), m.c_str()), -3203);
    EXPECT_EQ(ZTGetNumber("ZT_Net", d.c_str(), bad.c_str(), m.c_str()), -3204);
    EXPECT_EQ(ZTGetNumber("ZT_Net", d.c_str(), s.c_str(), bad.c_str()), -3205);
    // A link where a file is wanted is not written through.
    ASSERT_EQ(symlink((dir / "elsewhere").c_str(), (dir / "link").c_str()), 0);
    // The link's target does not exist. The call fails with the digits-file code, and the target
    // must not be created.
    EXPECT_EQ(ZTGetNumber("ZT_Net", (dir / "link").c_str(), nullptr, nullptr), -3203);
    EXPECT_FALSE(Exists(dir / "elsewhere"));

    EXPECT_EQ(ZTGetNumber("no such queue", d.c_str(), s.c_str(), m.c_str()), -3201);
    ztsim::PrinterState failing;
    failing.resultCode = 3;
    sim->SetState(failing);
    // A reply carrying result code 3 gives -3202, separate from an unknown queue's -3201.
    EXPECT_EQ(ZTGetNumber("ZT_Net", d.c_str(), s.c_str(), m.c_str()), -3202);
}

TEST(ControlCups, RawLogIntoAFile)
{
    Scratch dir;
    zttest::CupsHarness cups;
    ASSERT_TRUE(cups.Start()) << cups.Error();
    ztsim::PrinterState state;
    ztsim::Bytes log;
    for (uint32_t i = 0; i < 40; ++i) {
        // 40 records with payloads of 0 to 8 bytes (i % 9), each filled with its index, give
        // records of varying length.
        const ztsim::Bytes r = ztsim::LogRecord(1000 + i, 0x00010000, 4, ztsim::Bytes(i % 9, uint8_t(i)));
        log.insert(log.end(), r.begin(), r.end());
    }
    // The log is split into 100-byte packets, so records straddle packet boundaries and the reader
    // must join them. The file must equal the unsplit log byte for byte.
    state.jobs.logPackets = ztsim::SplitLogPackets(log, 100);
    auto sim = StartSim(16, state);
    AddNetworkQueue(cups, "ZT_Net", TestAddress(16));

    const std::string path = dir / "raw.log";
    ASSERT_EQ(ZTGetLog("ZT_Net", path.c_str()), 0);
    const std::string got = ReadFile(path);
    EXPECT_EQ(ztsim::Bytes(got.begin(), got.end()), log);

    EXPECT_EQ(ZTGetLog("no such queue", path.c_str()), -2501);
    EXPECT_EQ(ZTGetLog("ZT_Net", (dir / "no/raw.log").c_str()), -2502);
    // An empty path fails the same way as a missing folder.
    EXPECT_EQ(ZTGetLog("ZT_Net", ""), -2502);
    sim.reset(); // the printer went away
    // With the simulator stopped, the call gives -2503, separate from the queue and path codes.
    EXPECT_EQ(ZTGetLog("ZT_Net", path.c_str()), -2503);
}

} // namespace

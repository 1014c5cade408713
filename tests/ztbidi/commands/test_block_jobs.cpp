// EEPROM blocks, polyester times, firmware parts and trial commands: the jobs
// they build and the replies they read.
#include <cstddef>
#include <fstream>

#include <nlohmann/json.hpp>

#include "command_test.h"
#include "commands/EepromJob.h"
#include "commands/FirmwareJob.h"
#include "commands/PolyesterJob.h"
#include "commands/TrialCommandJob.h"
#include "SpecialInputs.h"

using namespace ZtBidi;
using namespace ZtBidi::commands;

namespace {

// The C record's layout is part of the interface.
static_assert(sizeof(ztbidi_firmware_tag) == 24, "firmware part record");
// Together with the size check, these offsets fix the field order: kind at 0, then reserved,
// version, size and the data pointer.
static_assert(offsetof(ztbidi_firmware_tag, reserved) == 4 && offsetof(ztbidi_firmware_tag, version) == 8 &&
                  offsetof(ztbidi_firmware_tag, size) == 12 && offsetof(ztbidi_firmware_tag, data) == 16,
              "firmware part fields");

// Appends v big-endian: 0x11 becomes 00 00 00 11.
void Put32(Bytes& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}

// Reply jobs holding the given reply commands, one job.
std::vector<Ztq2Job> Replies(std::vector<Command> commands) {
  Ztq2Job job;
  job.start.jobId = 1;
  job.commands = std::move(commands);
  return {job};
}
// Overload for reply jobs; ::Ref from command_test.h wraps raw reply bytes instead.
SequenceRef<Ztq2Job> Ref(const std::vector<Ztq2Job>& jobs) { return SequenceRef<Ztq2Job>(jobs.data(), jobs.size()); }

// Request command ids in send order.
std::vector<uint16_t> Ids(const Ztq2RequestJob& job) {
  std::vector<uint16_t> ids;
  for (const auto& c : job.commands) ids.push_back(c.command.id);
  return ids;
}

// Reply layout: code word 0, entry count 2 in byte 4, header padded to 16, then two entries of
// four words: 16 + 2 × 16 = 48 bytes.
TEST(EepromJobs, ListEntries) {
  Bytes reply;
  Put32(reply, 0);
  reply.push_back(2);
  reply.resize(16, 0);
  for (uint32_t w : {1u, 0x11u, 5u, 0xDEADu, 2u, 0x22u, 0xFFFFFFFFu, 0u}) Put32(reply, w);
  ASSERT_EQ(reply.size(), 48u);

  // The reply with id 38 is picked out and the 48 ahead of it is skipped.
  auto r = ListEepromBlocks::ParseResponse(Ref(Replies({Command{48, Bytes(16, 0)}, Command{38, reply}})));
  ASSERT_EQ(r.blocks.size(), 2u);
  EXPECT_EQ(r.blocks[0].word0, 1u);
  EXPECT_EQ(r.blocks[0].word1, 0x11u);
  EXPECT_EQ(r.blocks[0].word2, 5u);
  // 0xFFFFFFFF reads back as an unsigned word, unchanged.
  EXPECT_EQ(r.blocks[1].word2, 0xFFFFFFFFull);

  Bytes short47(reply.begin(), reply.end() - 1);
  // One byte short of 48, a 15-byte header, or reply id 39 instead of 38 each give 1006.
  EXPECT_EQ(ErrorCodeOf([&] { ListEepromBlocks().ParseResponse(::Ref(short47)); }), 1006);
  EXPECT_EQ(ErrorCodeOf([&] { ListEepromBlocks().ParseResponse(::Ref(Bytes(15, 0))); }), 1006);
  EXPECT_EQ(ErrorCodeOf([&] { ListEepromBlocks::ParseResponse(Ref(Replies({Command{39, reply}}))); }), 1006);

  // Also a table command: request 85, reply 38, no maintenance mode.
  CommandDefinition d = ListEepromBlocks().GetCommandDefinition();
  EXPECT_FALSE(d.IsMaintenanceModeRequired());
  EXPECT_EQ(d.RequestID(), 85);
  EXPECT_EQ(d.ResponseID(), 38);
  // The job holds just the one request, 85.
  EXPECT_EQ(Ids(ListEepromBlocks::CreateJob(3)), std::vector<uint16_t>({85}));
}

// A load reply for the block bytes with the given checksum.
Bytes LoadReply(uint32_t code, const Bytes& block, uint32_t checksum) {
  Bytes b;
  Put32(b, code);
  Put32(b, 0xEEEEEEEE);  // not read
  Put32(b, 3);
  Put32(b, 0x44);
  Put32(b, uint32_t(block.size()));
  b.insert(b.end(), block.begin(), block.end());
  Put32(b, checksum);
  return b;
}

TEST(EepromJobs, LoadChecksBlockAndChecksum) {
  const Bytes block = {1, 2, 3, 4, 5};
  // 0x06020304 is the block's bytes added by position mod 4: 1 + 5 = 6, then 2, 3, 4.
  auto r = LoadEepromBlockData::ParseResponse(Ref(Replies({Command{7, LoadReply(0, block, 0x06020304)}})));
  EXPECT_EQ(r.header0, 3u);
  EXPECT_EQ(r.header1, 0x44u);
  EXPECT_EQ(r.data, block);
  EXPECT_EQ(LoadEepromBlockData::ParseResponse(::Ref(LoadReply(0, {}, 0))).data, Bytes());

  const Bytes good = LoadReply(0, block, 0x06020304);
  Bytes huge = good;
  // Bytes 16 to 18 are the top three bytes of the size word.
  huge[16] = huge[17] = huge[18] = 0xFF;  // a size far past the reply
  const struct {
    const char* what;
    Bytes reply;
    int32_t error;
  } cases[] = {
      {"checksum off by one", LoadReply(0, block, 0x06020305), 1006},
      {"code 7 in 4 bytes", Bytes{0, 0, 0, 7}, 7},
      {"code 7 with a block", LoadReply(7, block, 0x06020304), 7},
      {"3 bytes", Bytes{0, 0, 0}, 1006},
      {"23 bytes", Bytes(23, 0), 1006},
      {"checksum missing", Bytes(good.begin(), good.end() - 1), 1006},
      {"size past the reply", huge, 1006},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ErrorCodeOf([&] { LoadEepromBlockData::ParseResponse(::Ref(c.reply)); }), c.error) << c.what;

  Ztq2RequestJob job = LoadEepromBlockData::CreateJob(9, 3);
  ASSERT_EQ(Ids(job), std::vector<uint16_t>({28}));
  // Block number 3 as a word, then four zero bytes.
  EXPECT_EQ(job.commands[0].command.payload, Bytes({0, 0, 0, 3, 0, 0, 0, 0}));
}

TEST(EepromJobs, StoreSendsTheSerialisedBlock) {
  const Bytes block = {1, 2, 3, 4, 5};
  EepromBlockData data{1, 2, block.data(), block.size()};
  Ztq2RequestJob job = StoreEepromBlockData::CreateJob(5, data);
  ASSERT_EQ(Ids(job), std::vector<uint16_t>({22, 23}));
  // Words 1, 2 and size 5, the five block bytes, then the checksum 06 02 03 04 as in the load
  // test.
  EXPECT_EQ(job.commands[1].command.payload,
            Bytes({0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 5, 1, 2, 3, 4, 5, 6, 2, 3, 4}));
  EXPECT_EQ(job.RequiredResponseCount(), 2u);

  Bytes reply = {0, 0, 0, 4, 0, 0, 0, 9};
  reply.resize(16, 0);
  // Reply 9 gives code 4 and value 9 from its first two words; the 48 ahead is skipped, and 15
  // bytes give 1006.
  auto r = StoreEepromBlockData::ParseResponse(Ref(Replies({Command{48, Bytes(16, 0)}, Command{9, reply}})));
  EXPECT_EQ(r.code, 4u);
  EXPECT_EQ(r.value, 9u);
  reply.pop_back();
  EXPECT_EQ(ErrorCodeOf([&] { StoreEepromBlockData::ParseResponse(Ref(Replies({Command{9, reply}}))); }), 1006);
}

SystemTimePoint Utc(int y, int mo, int d, int h, int mi, int s) {
  return convert_to_system_clock_from_printer_clock(DateTime::From(y, mo, d, h, mi, s).seconds);
}

TEST(PolyesterJobs, UpdateRefusesTimesThePrinterCannotHold) {
  const SystemTimePoint ok = Utc(2024, 5, 1, 12, 0, 0);
  const SystemTimePoint before = Utc(1999, 12, 31, 23, 59, 59);
  // One second past INT32_MAX seconds after the printer's base time.
  const SystemTimePoint after = printer_base_time() + std::chrono::seconds(int64_t(INT32_MAX) + 1);
  // Either time before the base, or the second past INT32_MAX seconds after it, is refused with
  // 1000.
  for (const auto& times : {std::pair{before, ok}, std::pair{ok, before}, std::pair{ok, after}})
    EXPECT_EQ(ErrorCodeOf([&] { UpdatePolyesterPrintingExpirationTime::CreateJob(1, times.first, times.second); }),
              1000);

  Ztq2RequestJob job = UpdatePolyesterPrintingExpirationTime::CreateJob(1, ok, printer_base_time());
  ASSERT_EQ(Ids(job), std::vector<uint16_t>({22, 145}));
  // 0x2DC4EB40 is 767880000 seconds: 8887 days from 2000-01-01 to 2024-05-01 plus 12 hours; the
  // base time gives 0.
  EXPECT_EQ(job.commands[1].command.payload, Bytes({0x2D, 0xC4, 0xEB, 0x40, 0, 0, 0, 0}));

  Bytes reply = {0, 0, 1, 2};
  reply.resize(16, 0);
  // The first word, 00 00 01 02, reads as 258.
  EXPECT_EQ(UpdatePolyesterPrintingExpirationTime::ParseResponse(Ref(Replies({Command{95, reply}}))), 258u);
  reply.pop_back();
  EXPECT_EQ(ErrorCodeOf([&] { UpdatePolyesterPrintingExpirationTime::ParseResponse(Ref(Replies({Command{95, reply}}))); }),
            1006);
}

TEST(PolyesterJobs, FetchAndJson) {
  Ztq2RequestJob job = FetchPolyesterPrintingExpirationTime::CreateJob(1);
  ASSERT_EQ(Ids(job), std::vector<uint16_t>({22, 146}));
  EXPECT_EQ(job.commands[1].command.payload, Bytes(8, 0));

  // Word 0, expiration 0x2DC4EB40, printer time 10 seconds, then the flag byte 2 at offset 12.
  Bytes reply = {0, 0, 0, 0, 0x2D, 0xC4, 0xEB, 0x40, 0, 0, 0, 10, 2};
  reply.resize(16, 0);
  auto r = FetchPolyesterPrintingExpirationTime::ParseResponse(Ref(Replies({Command{96, reply}})));
  EXPECT_TRUE(r.payload.polyester_disabled);
  EXPECT_EQ(nlohmann::json(r.payload).dump(),
            R"({"expiration_time":"2024-05-01T12:00:00Z","polyester_disabled":true,"printer_time":"2000-01-01T00:00:10Z"})");
  reply[12] = 0;
  EXPECT_FALSE(FetchPolyesterPrintingExpirationTime::ParseResponse(Ref(Replies({Command{96, reply}}))).payload.polyester_disabled);
  reply.pop_back();
  EXPECT_EQ(ErrorCodeOf([&] { FetchPolyesterPrintingExpirationTime::ParseResponse(Ref(Replies({Command{96, reply}}))); }),
            1006);
}

TEST(FirmwareJobs, PartChecks) {
  const uint8_t data[] = {0, 0, 0, 1, 0, 2};
  // First member: the ztq command refuses the part with 1000; second: the ztq510 command does.
  auto refusedBy = [&](ztbidi_firmware_tag part) {
    return std::pair{ErrorCodeOf([&] { UpdateFirmwareZtqCommand(&part, 1).CreateRequest(1); }) == 1000,
                     ErrorCodeOf([&] { UpdateFirmwareZtq510Command(&part, 1).CreateRequest(1); }) == 1000};
  };
  const ztbidi_firmware_tag good{1, 0, 7, sizeof data, data};
  EXPECT_EQ(refusedBy(good), std::pair(false, false));
  auto with = [&](auto change) {
    ztbidi_firmware_tag p = good;
    change(p);
    return refusedBy(p);
  };
  EXPECT_EQ(with([](auto& p) { p.kind = 8; }), std::pair(false, false));
  // Kind 9 passes only the ztq510 check; kinds 0 and 10 fail both.
  EXPECT_EQ(with([](auto& p) { p.kind = 9; }), std::pair(true, false));
  EXPECT_EQ(with([](auto& p) { p.kind = 10; }), std::pair(true, true));
  EXPECT_EQ(with([](auto& p) { p.kind = 0; }), std::pair(true, true));
  // 0x101 is refused though its low byte is 1, so the whole value is checked.
  EXPECT_EQ(with([](auto& p) { p.kind = 0x101; }), std::pair(true, true));  // only its low byte is sent
  EXPECT_EQ(with([](auto& p) { p.reserved = 1; }), std::pair(true, true));
  EXPECT_EQ(with([](auto& p) { p.size = 0; }), std::pair(true, true));
  EXPECT_EQ(with([](auto& p) { p.data = nullptr; }), std::pair(true, true));
  EXPECT_EQ(ErrorCodeOf([] { UpdateFirmwareZtqCommand(nullptr, 2).CreateRequest(1); }), 1000);
}

TEST(FirmwareJobs, PartPayloadsAndJob) {
  const uint8_t six[] = {0, 0, 0, 1, 0, 2};
  const uint8_t five[] = {1, 2, 3, 4, 5};
  const ztbidi_firmware_tag parts[] = {{3, 0, 0x01020304, sizeof six, six}, {9, 0, 0, sizeof five, five}};
  Ztq2RequestJob job = UpdateFirmwareZtq510Command(parts, 2).CreateRequest(0x55);
  ASSERT_EQ(Ids(job), std::vector<uint16_t>({22, 26, 26}));
  EXPECT_EQ(job.RequiredResponseCount(), 1u);  // the parts are not answered
  EXPECT_EQ(job.commands[1].responseCount, 0);
  // Kind in the first byte and three zeros, size 6, version 01 02 03 04, the six data bytes, then
  // checksum 0 2 0 1, the data added by position mod 4.
  EXPECT_EQ(job.commands[1].command.payload,
            Bytes({3, 0, 0, 0, 0, 0, 0, 6, 1, 2, 3, 4, 0, 0, 0, 1, 0, 2, 0, 2, 0, 1}));
  const Bytes& second = job.commands[2].command.payload;
  // Four bytes each of kind, size, version and checksum around the five data bytes.
  ASSERT_EQ(second.size(), 5u + 16u);
  EXPECT_EQ(Bytes(second.end() - 4, second.end()), Bytes({6, 2, 3, 4}));

  EXPECT_EQ(Ids(UpdateFirmwareZtqCommand(parts, 0).CreateRequest(1)), std::vector<uint16_t>({22}));

  UpdateFirmwareZtqCommand command(parts, 1);
  Bytes reply = {0, 0, 0, 3};
  reply.resize(16, 0);
  // Reply 48's first word gives 3; a different id or a 15-byte reply gives 1006.
  EXPECT_EQ(command.ParseResponse(Ref(Replies({Command{48, reply}}))), 3u);
  EXPECT_EQ(ErrorCodeOf([&] { command.ParseResponse(Ref(Replies({Command{9, reply}}))); }), 1006);
  EXPECT_EQ(ErrorCodeOf([&] { command.ParseResponse(Ref(Replies({Command{48, Bytes(15, 0)}}))); }), 1006);
}

// A trial file in the test's temporary folder.
std::string TrialFile(const std::string& name, const std::string& text) {
  // The process id keeps files of test processes running at once apart.
  const std::string path = testing::TempDir() + "ztbidi_trial_" + std::to_string(getpid()) + "_" + name;
  // The temporary stream closes at the end of the statement, so the file is complete before its
  // path is returned.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(TrialCommand, PayloadFromTheFile) {
  const struct {
    const char* what;
    std::string text;
    Bytes payload;
  } cases[] = {
      {"bad token", "01 0x02 zz 03\n", {0, 0, 0, 0, 0, 0, 0, 0, 3}},
      {"low byte", "1ff", {0xFF}},
      {"lines and spaces", "1B\t40\n\n  0A 0b\r\n", {0x1B, 0x40, 0x0A, 0x0B}},
      {"reading stops at a non-digit", "12g4 05", {0x12, 0x05}},
      {"no leading digit", "05 x1", {0, 0, 0, 0, 0, 0, 0, 0}},
      {"too large", "01 1234567890abcdef01 02", {0, 0, 0, 0, 0, 0, 0, 0, 2}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) {
    // The case's index names the file.
    const std::string path = TrialFile(std::to_string(&c - cases), c.text);
    EXPECT_EQ(CreateNewCommandRequestPayload(path.c_str()), c.payload) << c.what;
    std::remove(path.c_str());
  }
  // A null path or a missing file gives 8 zero bytes, while an empty file gives no bytes.
  EXPECT_EQ(CreateNewCommandRequestPayload(nullptr), Bytes(8, 0));
  EXPECT_EQ(CreateNewCommandRequestPayload("/nonexistent/ztbidi/trial"), Bytes(8, 0));
}

// A folder, a FIFO or a device named as the trial file gives the 8 zero
// bytes at once; the FIFO and the device are never opened.
TEST(TrialCommand, PayloadFileNotRegular) {
  zttest::TempFolder dir("ztbidi-trial");
  ASSERT_FALSE(dir.path().empty());
  EXPECT_EQ(CreateNewCommandRequestPayload(dir.path().c_str()), Bytes(8, 0));
  const std::string path = dir / "trial";
  zttest::ExpectSpecialInputRefused("trial file", path, [&] { return CreateNewCommandRequestPayload(path.c_str()); },
                                    Bytes(8, 0));
}

TEST(TrialCommand, RequestJob) {
  const std::string path = TrialFile("job", "1B 40");
  // With both flags set: maintenance mode required, request 0x1234, response id 0xFFFF, and
  // request 22 sent first.
  TryNewCommand both(0x1234, true, true, path.c_str());
  CommandDefinition d = both.GetCommandDefinition();
  EXPECT_TRUE(d.IsMaintenanceModeRequired());
  EXPECT_EQ(d.RequestID(), 0x1234);
  EXPECT_EQ(d.ResponseID(), 0xFFFF);
  Ztq2RequestJob job = both.CreateRequest(4);
  ASSERT_EQ(Ids(job), std::vector<uint16_t>({22, 0x1234}));
  EXPECT_EQ(job.commands[1].command.payload, Bytes({0x1B, 0x40}));  // not padded
  EXPECT_EQ(job.RequiredResponseCount(), 2u);

  // With both flags cleared, only the request is sent and no reply is awaited.
  Ztq2RequestJob bare = TryNewCommand(0x1234, false, false, path.c_str()).CreateRequest(4);
  ASSERT_EQ(Ids(bare), std::vector<uint16_t>({0x1234}));
  EXPECT_EQ(bare.RequiredResponseCount(), 0u);
  std::remove(path.c_str());
}

TEST(TrialCommand, ReplyDump) {
  TryNewCommand command(1, false, true, nullptr);
  // No reply jobs give an empty dump.
  EXPECT_EQ(command.ParseResponse(Ref(std::vector<Ztq2Job>())), "");
  // Each job sits between Job Start and Job End; each reply gives its id in four lowercase hex
  // digits, then its bytes 23 23, id, four-byte length and payload, each followed by a space.
  EXPECT_EQ(command.ParseResponse(Ref(Replies({Command{0x30, {0, 0, 0, 0}}}))),
            "Job Start\n"
            "Response Command ID: 0x0030\n"
            "23 23 00 30 00 00 00 04 00 00 00 00 \n"
            "Job End\n");
  std::vector<Ztq2Job> two = Replies({Command{0x30, {}}, Command{0xABCD, {0xFE}}});
  two.push_back(Replies({Command{0x3C, {1}}})[0]);
  // A newline follows only a job's last reply, so the first reply's bytes run straight into the
  // next id line.
  EXPECT_EQ(command.ParseResponse(Ref(two)),
            "Job Start\n"
            "Response Command ID: 0x0030\n"
            "23 23 00 30 00 00 00 00 Response Command ID: 0xabcd\n"
            "23 23 ab cd 00 00 00 01 fe \n"
            "Job End\n"
            "Job Start\n"
            "Response Command ID: 0x003c\n"
            "23 23 00 3c 00 00 00 01 01 \n"
            "Job End\n");
}

}  // namespace

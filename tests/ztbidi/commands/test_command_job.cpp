// The exchange of one table command, the update reply rule and the small
// value types shared by commands and status records.
#include <nlohmann/json.hpp>

#include "command_test.h"
#include "commands/Actions.h"
#include "commands/Alignment.h"
#include "commands/CommandJob.h"
#include "commands/CommandReply.h"
#include "commands/CommandTypes.h"
#include "commands/ControlJob.h"
#include "commands/HostName.h"
#include "commands/IpAddress.h"
#include "commands/PrintHeadSerialNumber.h"
#include "commands/VRating.h"

using namespace ZtBidi;
using namespace ZtBidi::commands;
using nlohmann::json;

namespace {

// Request 157's payload holds the resolution and head bytes as given, then -3 as 0xFD (two's
// complement) in byte 3, with zeros to eight bytes. The job's start and end both carry job id 7.
TEST(BidiCommandJob, FramesTheCommandAfterMaintenanceMode) {
  Ztq2RequestJob job = CreateCommandJob(UpdateSameHeadsAlignment(Resolution::Fine, PrintHead::Special, -3), 7);
  EXPECT_EQ(job.start.kind, kControlJobKind);
  EXPECT_EQ(job.start.jobId, 7u);
  EXPECT_EQ(job.end.jobId, 7u);
  ASSERT_EQ(job.commands.size(), 2u);
  EXPECT_EQ(job.commands[0].command.id, 22);
  EXPECT_EQ(job.commands[0].command.payload, Bytes(8, 0));
  EXPECT_EQ(job.commands[1].command.id, 157);
  // Only the second entry's count is checked here, yet the job asks for two replies in all, so
  // request 22 is counted too.
  EXPECT_EQ(job.commands[1].responseCount, 1);
  EXPECT_EQ(job.commands[1].command.payload, (Bytes{1, 2, 0, 0xFD, 0, 0, 0, 0}));
  EXPECT_EQ(job.RequiredResponseCount(), 2u);

  // A command that is itself request 22 is not given a second 22 in front, so the job holds a
  // single command.
  Ztq2RequestJob alone = CreateCommandJob(ExecuteMaintenanceMode(), 8);
  ASSERT_EQ(alone.commands.size(), 1u);
  EXPECT_EQ(alone.commands[0].command.id, 22);
}

// Payloads under eight bytes get zeros added up to eight. Longer ones, such as the 12-byte serial,
// the 16-byte v-rating and the 32-byte host name, keep their length.
TEST(BidiCommandJob, ShortPayloadsArePaddedToEightLongerOnesAreNot) {
  const uint8_t ztqf[] = {'Z', 'T', 'Q', 'F'};
  EXPECT_EQ(CreateCommandJob(StartPrint(ztqf, 4), 1).commands[1].command.payload,
            (Bytes{'Z', 'T', 'Q', 'F', 0, 0, 0, 0}));
  // An empty print header (null, length 0) is accepted and becomes eight zero bytes.
  EXPECT_EQ(CreateCommandJob(StartPrint(nullptr, 0), 1).commands[1].command.payload, Bytes(8, 0));
  EXPECT_EQ(CreateCommandJob(UpdatePrintHeadSeialNumber(ztbidi_print_head_color, "A"), 1).commands[1].command.payload.size(),
            12u);
  EXPECT_EQ(CreateCommandJob(UpdateVRatingWithIndex(PrintHead::Color, PrintHeadIndex::A, 1), 1)
                .commands[1].command.payload.size(),
            16u);
  EXPECT_EQ(CreateCommandJob(UpdateHostName("h"), 1).commands[1].command.payload.size(), 32u);
}

TEST(BidiCommandJob, RefusedArgumentsBuildNoJob) {
  // CreateCommandJob throws error 1000 for Resolution(2) instead of returning a job.
  EXPECT_EQ(ErrorCodeOf([] { CreateCommandJob(UpdateSameHeadsAlignment(Resolution(2), PrintHead::Color, 0), 1); }),
            1000);
}

// Wraps reply commands in a Ztq2Job so the tests can build the printer's replies by hand.
Ztq2Job ReplyJob(std::vector<Command> commands) {
  Ztq2Job j;
  j.commands = std::move(commands);
  return j;
}

// The first job carries only the request-22 reply 48. ParseCommandResponse takes the first 103 in
// the second job, whose code bytes {0,0,0,1} read as 1, and ignores the later 103 holding 2.
TEST(BidiCommandJob, TheFirstReplyWithTheResponseIdAnswers) {
  const Bytes first = Padded({0, 0, 0, 1}, 16), second = Padded({0, 0, 0, 2}, 16);
  std::vector<Ztq2Job> replies = {ReplyJob({{48, Padded({}, 16)}}), ReplyJob({{103, first}, {103, second}})};
  SequenceRef<Ztq2Job> view(replies.data(), replies.size());
  UpdateSameHeadsAlignment command(Resolution::Standard, PrintHead::Color);
  EXPECT_EQ(ParseCommandResponse(command, view), 1u);
  // A response id that appears nowhere, or an empty reply list, throws 1006.
  EXPECT_EQ(ErrorCodeOf([&] { FindResponsePayload(view, 99); }), 1006);
  EXPECT_EQ(ErrorCodeOf([&] { FindResponsePayload(SequenceRef<Ztq2Job>(), 48); }), 1006);
}

TEST(BidiUpdateReply, SixteenBytesOrEightForTheNetworkAndScheduleSettings) {
  // The code is a big-endian word: {0,0,1,2} gives 0x0102 = 258. A 16-byte minimum refuses 15
  // bytes.
  EXPECT_EQ(ErrorCodeOf([] { ParseUpdateResponse(Ref(Bytes(15, 0)), 16); }), 1006);
  EXPECT_EQ(ParseUpdateResponse(Ref(Padded({0, 0, 1, 2}, 16)), 16), 258u);
  EXPECT_EQ(UpdateSameHeadsAlignment(Resolution::Standard, PrintHead::Color).ParseResponse(Ref(Padded({0, 0, 1, 2}, 16))),
            258u);
  // UpdateVRating also needs 16 bytes, so 15 are refused.
  EXPECT_EQ(ErrorCodeOf([] { UpdateVRating(ztbidi_print_head_color, 0).ParseResponse(Ref(Bytes(15, 0))); }), 1006);
  // The 8-byte group.
  EXPECT_EQ(UpdateHostName("x").ParseResponse(Ref(Bytes{0, 0, 0, 9, 0, 0, 0, 0})), 9u);
  // The host name update needs only eight bytes, so seven are refused.
  EXPECT_EQ(ErrorCodeOf([] { UpdateHostName("x").ParseResponse(Ref(Bytes(7, 0))); }), 1006);
  EXPECT_EQ(UpdateIpAddressConfiguration(ztbidi_ip_address_configuration_0).ParseResponse(Ref(Bytes(8, 0))), 0u);
}

// The first byte prints as hex with no padding, the second as two hex digits and the last two as
// four. Bytes the reply lacks count as zero, as the shorter cases show.
TEST(BidiCommandTypes, FirmwareVersionTexts) {
  struct Case {
    Bytes bytes;
    const char* text;
  } cases[] = {
      {{0x01, 0x0A, 0x00, 0x03}, "1.0a.0003"},
      {{0x01, 0x0A}, "1.0a.0000"},
      {{0x01}, "1.00.0000"},
      {{}, "0.00.0000"},
      {{0xAB, 0xCD, 0xEF, 0x01}, "ab.cd.ef01"},
  };
  for (const auto& c : cases) EXPECT_EQ(json(FirmwareVersion::From(Ref(c.bytes))), c.text);
  // The FPGA form prints two bytes as four hex digits, then the other two; missing bytes again
  // read as zero.
  EXPECT_EQ(json(FirmwareVersionFPGA::From(Ref(Bytes{0x00, 0x12, 0x0A, 0x01}))), "0012.0a01");
  EXPECT_EQ(json(FirmwareVersionFPGA::From(Ref(Bytes{0x00, 0x12, 0x0A}))), "0012.0000");
  EXPECT_EQ(json(FirmwareVersionFPGA::From(Ref(Bytes{0x00}))), "0000.0000");
}

TEST(BidiCommandTypes, Ipv4AddressText) {
  // Prints dotted decimal, whether built from four numbers or from a four-byte array.
  EXPECT_EQ(json(Ipv4Address(10, 0, 0, 254)), "10.0.0.254");
  const uint8_t bytes[4] = {192, 168, 0, 10};
  EXPECT_EQ(json(Ipv4Address(bytes)), "192.168.0.10");
}

}  // namespace

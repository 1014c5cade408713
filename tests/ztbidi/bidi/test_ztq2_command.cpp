// The control-job wrapper: the job it builds for every command class, the
// zero fill of short payloads and the reply it picks; and the job id made
// from the steady clock.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Bidi.h"
#include "Error.h"
#include "commands/Actions.h"
#include "commands/Alignment.h"
#include "commands/CirculationSchedule.h"
#include "commands/FeedCorrection.h"
#include "commands/FiringAdjustment.h"
#include "commands/FirmwareVersions.h"
#include "commands/HostName.h"
#include "commands/HumidifyExtension.h"
#include "commands/HumidifySchedule.h"
#include "commands/Identifiers.h"
#include "commands/InkVersions.h"
#include "commands/IpAddress.h"
#include "commands/LocalTime.h"
#include "commands/PrintHeadSerialNumber.h"
#include "commands/PrinterStatus.h"
#include "commands/StatusFetch.h"
#include "commands/VRating.h"
#include "commands/Ztq2Command.h"

using namespace ZtBidi;
using namespace ZtBidi::commands;
using Bytes = std::vector<uint8_t>;

namespace {

// Every byte of this job id differs, so a misplaced or swapped byte in the start or end of a built
// job shows up in the checks.
constexpr uint32_t kJobId = 0x0A0B0C0D;

// The request job a wrapped command builds, together with that command's definition, so the
// request and response ids can be checked against it.
struct Built {
  Ztq2RequestJob job;
  CommandDefinition definition;
};

// Wraps the command in Ztq2Command, builds its request job with kJobId, and reads the definition
// back through the wrapper rather than from the original command.
template <typename T>
Built Build(T command) {
  const Ztq2Command<T> wrapped(std::move(command));
  return Built{wrapped.CreateRequest(kJobId), wrapped.Command().GetCommandDefinition()};
}

// A command whose payload is n bytes of 0xAB; its reply value is the picked
// payload's first byte and size.
struct Sized {
  // The payload length in bytes; every byte is 0xAB, so zero fill beyond it is easy to tell apart.
  size_t n = 0;
  using ResponseType = std::pair<int, size_t>;
  // Request id 200 and reply id 201. With false as the first argument the job holds only this
  // command, as the single-command check in the zero-fill test requires.
  CommandDefinition GetCommandDefinition() const { return CommandDefinition(false, 200, 201); }
  Bytes CreateRequestPayload() const { return Bytes(n, 0xAB); }
  // An empty payload gives -1 as the first value, so an empty reply is told apart from a missing
  // one, which throws instead.
  ResponseType ParseResponse(SequenceRef<uint8_t> p) const { return {p.empty() ? -1 : p[0], p.size()}; }
};

// A reply job carrying the given commands with kJobId in its start record and a default end
// record.
Ztq2Job Reply(std::vector<Command> commands) { return Ztq2Job{JobStart{0, 0, kJobId}, std::move(commands), {}}; }

// Runs f and returns the code of any Error it throws, or 0 when it returns normally.
int32_t CodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.Code();
  }
  return 0;
}

}  // namespace

TEST(Ztq2Command, EveryInstanceBuildsItsJob) {
  // These are static because captureless lambdas in the table may use objects with static storage
  // without capturing them; R, W and B are plain locals and so need the [=] lambdas.
  static const ztbidi_circulation_schedule_tag circulation{};
  static const ztbidi_humidify_schedule_tag humidify{};
  static const uint8_t start[] = {1, 2, 3};
  const auto R = Resolution::Fine;
  const auto W = PrintHead::White;
  const auto B = PrintHeadIndex::B;
  // One command class: its request and response ids, whether a maintenance-mode command is put
  // ahead of it, and the expected length of its own payload.
  struct Row {
    const char* name;
    std::function<Built()> build;
    uint16_t request, response;
    bool maintenance;
    size_t payload;
  };
  // ExecuteMaintenanceMode itself uses request id 22 and gets no extra maintenance command, so its
  // job holds just one. FetchInkVersions and the Hv status commands reply with the same id they
  // send.
  const Row rows[] = {
      {"FetchIdentifiers", [] { return Build(FetchIdentifiers()); }, 108, 60, true, 8},
      {"ExecuteMaintenanceMode", [] { return Build(ExecuteMaintenanceMode()); }, 22, 48, false, 8},
      {"FetchPrinterStatus", [] { return Build(FetchPrinterStatus()); }, 27, 0, true, 8},
      {"FetchFirmwareVersion", [] { return Build(FetchFirmwareVersion()); }, 27, 4, true, 8},
      {"FetchFirmwareVersionForZtq8", [] { return Build(FetchFirmwareVersionForZtq8()); }, 27, 4, true, 8},
      {"FetchFirmwareVersionForZtq510", [] { return Build(FetchFirmwareVersionForZtq510()); }, 27, 4, true, 8},
      {"UpdateLocalTime", [] { return Build(UpdateLocalTime(1700000000)); }, 128, 80, true, 8},
      {"FetchLocalTime", [] { return Build(FetchLocalTime()); }, 129, 81, true, 8},
      {"UpdateCirculationSchedule", [] { return Build(UpdateCirculationSchedule(circulation)); }, 130, 82, true, 8},
      {"FetchCirculationSchedule", [] { return Build(FetchCirculationSchedule()); }, 131, 83, true, 8},
      {"UpdateHumidifySchedule", [] { return Build(UpdateHumidifySchedule(humidify)); }, 153, 99, true, 16},
      {"FetchHumidifySchedule", [] { return Build(FetchHumidifySchedule()); }, 154, 100, true, 8},
      {"UpdateHumidifyExtension", [] { return Build(UpdateHumidifyExtension(ztbidi_humidify_extension_2)); }, 155,
       101, true, 8},
      {"FetchHumidifyExtension", [] { return Build(FetchHumidifyExtension()); }, 156, 102, true, 8},
      {"UpdateIpAddressConfiguration",
       [] { return Build(UpdateIpAddressConfiguration(ztbidi_ip_address_configuration_t(1))); }, 76, 65, true, 8},
      {"FetchIpAddressConfiguration", [] { return Build(FetchIpAddressConfiguration()); }, 77, 66, true, 8},
      {"UpdateIpv4Address", [] { return Build(UpdateIpv4Address({})); }, 65, 45, true, 12},
      {"UpdateHostName", [] { return Build(UpdateHostName("zt")); }, 74, 63, true, 32},
      {"FetchHostName", [] { return Build(FetchHostName()); }, 75, 64, true, 8},
      {"FetchInkVersions", [] { return Build(FetchInkVersions()); }, 168, 168, true, 8},
      {"UpdatePrintHeadSeialNumber", [] { return Build(UpdatePrintHeadSeialNumber(ztbidi_print_head_white, "A")); },
       136, 88, true, 12},
      {"UpdatePrintHeadSeialNumberWithIndex", [=] { return Build(UpdatePrintHeadSeialNumberWithIndex(W, B, "A")); },
       50, 88, true, 16},
      {"UpdateVRating", [] { return Build(UpdateVRating(ztbidi_print_head_white, 3)); }, 72, 52, true, 8},
      {"UpdateVRatingWithIndex", [=] { return Build(UpdateVRatingWithIndex(W, B, 3)); }, 49, 52, true, 16},
      {"UpdateVRatingWithIndexZtq510", [=] { return Build(UpdateVRatingWithIndexZtq510(W, B, 3)); }, 49, 52, true,
       16},
      {"UpdateVRatingAdjustment", [=] { return Build(UpdateVRatingAdjustment(W, 1, 2)); }, 116, 97, true, 8},
      {"UpdateFiringAdjustment", [=] { return Build(UpdateFiringAdjustment(R, W)); }, 46, 34, true, 8},
      {"UpdateFiringAdjustmentWithIndex", [=] { return Build(UpdateFiringAdjustmentWithIndex(R, W, B)); }, 48, 34,
       true, 8},
      {"UpdateWhiteColorAlignment", [=] { return Build(UpdateWhiteColorAlignment(R)); }, 63, 35, true, 8},
      {"UpdateWhiteSpecialAlignment", [=] { return Build(UpdateWhiteSpecialAlignment(R)); }, 62, 35, true, 8},
      {"UpdateSameHeadsAlignment", [=] { return Build(UpdateSameHeadsAlignment(R, W)); }, 157, 103, true, 8},
      {"ExecuteCarriageSpeedAdjustment", [] { return Build(ExecuteCarriageSpeedAdjustment(true)); }, 53, 40, true,
       16},
      {"UpdateCarriageRoundTripMisalignmentCorrection",
       [] { return Build(UpdateCarriageRoundTripMisalignmentCorrection()); }, 109, 61, true, 8},
      {"UpdateBeltPitchPrintHeadLengthCorrection",
       [] { return Build(UpdateBeltPitchPrintHeadLengthCorrection({1, 2, 3, 4})); }, 114, 62, true, 8},
      {"UpdateBeltPitchPrintHeadLengthCorrectionQuendar",
       [] { return Build(UpdateBeltPitchPrintHeadLengthCorrectionQuendar()); }, 118, 62, true, 8},
      {"UpdateBeltPitchPrintHeadLengthCorrectionZtq510",
       [] { return Build(UpdateBeltPitchPrintHeadLengthCorrectionZtq510()); }, 118, 67, true, 16},
      {"PushButton", [] { return Build(PushButton(ztbidi_push_button_0)); }, 162, 108, true, 8},
      {"StartPrint", [] { return Build(StartPrint(start, sizeof start)); }, 137, 89, true, 8},
      {"AdjustPlatenHeight",
       [] { return Build(AdjustPlatenHeight(ztbidi_platen_height_0, ztbidi_platen_height_timing_0)); }, 160, 106,
       true, 16},
      {"DrivePlatenUnit", [] { return Build(DrivePlatenUnit(ztbidi_platen_unit_operation_0)); }, 161, 107, true, 16},
      {"FetchRealtimeStatus", [] { return Build(FetchRealtimeStatus()); }, 135, 87, false, 8},
      {"FetchRealtimeStatusEx", [] { return Build(FetchRealtimeStatusEx()); }, 143, 94, false, 8},
      {"FetchRealtimeStatusZtq8", [] { return Build(FetchRealtimeStatusZtq8()); }, 164, 110, false, 8},
      {"FetchRealtimeStatusZtq8Hv", [] { return Build(FetchRealtimeStatusZtq8Hv()); }, 184, 184, false, 8},
      {"FetchRealtimeStatusZtq8HvEnhance", [] { return Build(FetchRealtimeStatusZtq8HvEnhance()); }, 187, 187, false,
       8},
      {"FetchRealtimeStatusZtq510", [] { return Build(FetchRealtimeStatusZtq510()); }, 171, 114, false, 8},
      {"FetchRealtimeStatusZtq510Ex", [] { return Build(FetchRealtimeStatusZtq510Ex()); }, 172, 115, false, 8},
      {"FetchLiveStatus", [] { return Build(FetchLiveStatus()); }, 152, 98, false, 8},
      {"FetchLiveStatusZtq8", [] { return Build(FetchLiveStatusZtq8()); }, 165, 111, false, 8},
      {"FetchLiveStatusZtq8Hv", [] { return Build(FetchLiveStatusZtq8Hv()); }, 185, 185, false, 8},
      {"FetchLiveStatusZtq8HvEnhance", [] { return Build(FetchLiveStatusZtq8HvEnhance()); }, 188, 188, false, 8},
      {"FetchLiveStatusZtq510", [] { return Build(FetchLiveStatusZtq510()); }, 173, 117, false, 8},
  };
  // The count keeps a row from being dropped or added without the table being updated.
  EXPECT_EQ(std::size(rows), 52u);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Built b = row.build();
    EXPECT_EQ(b.definition.RequestID(), row.request);
    EXPECT_EQ(b.definition.ResponseID(), row.response);
    // Each job starts with kind 0x0C, class 'C' and kJobId, and ends with kind 0 and the same job
    // id, whatever command it carries.
    EXPECT_EQ(b.job.start.kind, 0x0C);
    EXPECT_EQ(b.job.start.jobClass, 'C');
    EXPECT_EQ(b.job.start.jobId, kJobId);
    EXPECT_EQ(b.job.end.kind, 0);
    EXPECT_EQ(b.job.end.jobId, kJobId);
    ASSERT_EQ(b.job.commands.size(), row.maintenance ? 2u : 1u);
    // The maintenance-mode command goes first: id 22 with eight zero bytes, expecting one reply.
    if (row.maintenance) {
      EXPECT_EQ(b.job.commands[0].command.id, 22);
      EXPECT_EQ(b.job.commands[0].command.payload, Bytes(8, 0));
      EXPECT_EQ(b.job.commands[0].responseCount, 1);
    }
    // The command's own request is always the last in the job, so one check covers jobs with and
    // without the maintenance prefix.
    const RequestCommand& own = b.job.commands.back();
    EXPECT_EQ(own.command.id, row.request);
    EXPECT_EQ(own.command.payload.size(), row.payload);
    EXPECT_EQ(own.responseCount, 1);
  }
}

// Payloads shorter than 8 bytes are padded with zeros up to 8. Longer ones are sent unchanged, for
// example 12 bytes stay 12 and are not rounded up to 16.
TEST(Ztq2Command, ShortPayloadsAreZeroFilledToEightBytes) {
  const struct {
    size_t n;
    Bytes sent;
  } cases[] = {
      {0, Bytes(8, 0)},
      {5, {0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0, 0, 0}},
      {8, Bytes(8, 0xAB)},
      {12, Bytes(12, 0xAB)},
      {16, Bytes(16, 0xAB)},
      {32, Bytes(32, 0xAB)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    const Built b = Build(Sized{c.n});
    ASSERT_EQ(b.job.commands.size(), 1u);
    EXPECT_EQ(b.job.commands[0].command.payload, c.sent);
  }
  static const uint8_t two[] = {0x1B, 0x40};
  // StartPrint's own command sits at index 1 because the maintenance-mode command comes first; its
  // 2 bytes become 1B 40 followed by six zeros.
  EXPECT_EQ(Build(StartPrint(two, 2)).job.commands[1].command.payload, Bytes({0x1B, 0x40, 0, 0, 0, 0, 0, 0}));
}

// The reply search goes through the jobs in order and, within each, through the commands, and the
// first command with reply id 201 wins. Other ids, such as 48 from maintenance mode, are skipped.
// When nothing matches, an Error with code 1006 is thrown.
TEST(Ztq2Command, TheFirstReplyWithTheResponseIdIsPicked) {
  const Ztq2Command<Sized> c(Sized{});
  using R = Sized::ResponseType;
  struct Case {
    const char* what;
    std::vector<Ztq2Job> replies;
    R want;  // {-2, 0}: error 1006
  } cases[] = {
      {"earlier job wins", {Reply({{48, {0}}, {201, {3, 3, 3}}}), Reply({{201, {5}}})}, {3, 3}},
      {"earlier command wins", {Reply({{201, {2, 2}}, {201, {9}}})}, {2, 2}},
      {"empty payload is a reply", {Reply({{201, {}}})}, {-1, 0}},
      {"only maintenance mode answered", {Reply({{48, Bytes(16, 0)}})}, {-2, 0}},
      {"no reply jobs", {}, {-2, 0}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // A non-owning view over the case's reply jobs; the vector outlives it for the whole
    // iteration.
    const SequenceRef<Ztq2Job> jobs(k.replies);
    if (k.want.first == -2) {
      EXPECT_EQ(CodeOf([&] { c.ParseResponse(jobs); }), 1006);
    } else {
      EXPECT_EQ(c.ParseResponse(jobs), k.want);
    }
  }
  // A response id equal to the request id is matched on the id alone.
  const Ztq2Command<FetchInkVersions> ink{FetchInkVersions()};
  std::vector<Ztq2Job> inkReply = {Reply({{168, {0, 0, 0, 0, 7, 9}}})};
  // FetchInkVersions gives only the bytes after the first four of the matched reply: 00 00 00 00
  // 07 09 becomes 07 09.
  EXPECT_EQ(ink.ParseResponse(SequenceRef<Ztq2Job>(inkReply)).payload, Bytes({7, 9}));
}

// The id is the steady time in whole 10-ms steps, taken modulo 0xFFFFFFFF. So 9'999'999 ns is
// still 0, step 0xFFFFFFFF wraps to 0, and step 2^32 gives 1, since 2^32 mod (2^32 - 1) is 1.
TEST(BidiJobId, TenMillisecondStepsModuloAllOnes) {
  using std::chrono::nanoseconds;
  const struct {
    int64_t ns;
    uint32_t id;
  } cases[] = {
      {0, 0},
      {9'999'999, 0},
      {10'000'000, 1},
      {19'999'999, 1},
      {int64_t(0xFFFFFFFE) * 10'000'000, 0xFFFFFFFE},
      {int64_t(0xFFFFFFFF) * 10'000'000, 0},  // modulo 2^32 - 1, not 2^32
      {int64_t(0x100000000) * 10'000'000, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(JobIdFromSteadyTime(nanoseconds(c.ns)), c.id) << c.ns;
}

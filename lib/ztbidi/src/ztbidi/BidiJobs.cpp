// Operations whose command classes build the whole request job and read the
// replies themselves: EEPROM, firmware, polyester times, ink cartridges, the
// combined status and the trial command.
#include <nlohmann/json.hpp>

#include "Bidi.h"
#include "BidiExchange.h"
#include "commands/FirmwareJob.h"
#include "commands/InkCartridgeStatus.h"
#include "commands/PolyesterJob.h"
#include "commands/StatusFetch.h"
#include "commands/StatusJob.h"
#include "commands/TrialCommandJob.h"

namespace ZtBidi {

using detail::CheckResponseCode;
using detail::JsonText;
using detail::RequestJob;

namespace {

// The command's own job, its replies read by the command.
template <typename MakeJob, typename Parse>
auto RunJob(const Printer& printer, SteadyClockNow now, MakeJob makeJob, Parse parse) {
  // The replies vector lives here so that the SequenceRef handed to parse stays valid. The
  // connection is already closed inside RequestJob before parsing starts.
  std::vector<Ztq2Job> replies = RequestJob(printer, now, makeJob);
  return parse(SequenceRef<Ztq2Job>(replies));
}

// The template lets both firmware variants share the argument check, the request and the
// reply-code check. The code returned by the command's ParseResponse is what gets checked.
template <typename FirmwareCommand>
void DownloadFirmware(const Printer& printer, SteadyClockNow now, const ztbidi_firmware_tag* parts, size_t count) {
  // No parts at all: the job is the maintenance-mode request alone.
  Error::VerifyArgument(parts != nullptr || count == 0);
  // The command is built only after the pointer and count have passed the check, so it never sees
  // a null parts array with a nonzero count.
  const FirmwareCommand command(parts, count);
  CheckResponseCode(RunJob(
      printer, now, [&](uint32_t id) { return command.CreateRequest(id); },
      [&](SequenceRef<Ztq2Job> replies) { return command.ParseResponse(replies); }));
}

}  // namespace

std::vector<EepromBlockInfo> Bidi::ListEepromBlocks() const {
  // The reply is parsed in full first. Its code is checked afterwards, so a nonzero code throws
  // and the parsed blocks are dropped.
  commands::ListEepromBlocksResponse reply =
      RunJob(*printer_, now_, commands::ListEepromBlocks::CreateJob,
             [](SequenceRef<Ztq2Job> replies) { return commands::ListEepromBlocks::ParseResponse(replies); });
  CheckResponseCode(reply.code);
  // The blocks are moved out of the local reply, which is discarded after this.
  return std::move(reply.blocks);
}

commands::LoadEepromBlockDataResponse Bidi::LoadEepromBlockData(uint32_t block) const {
  // The whole reply is returned, code included. Once the check passes, that code is always 0.
  commands::LoadEepromBlockDataResponse reply = RunJob(
      *printer_, now_, [block](uint32_t id) { return commands::LoadEepromBlockData::CreateJob(id, block); },
      [](SequenceRef<Ztq2Job> replies) { return commands::LoadEepromBlockData::ParseResponse(replies); });
  CheckResponseCode(reply.code);
  return reply;
}

void Bidi::StoreEepromBlockData(const EepromBlockData& data) const {
  // A block without its bytes is refused before the printer is contacted.
  Error::VerifyArgument(data.data != nullptr || data.size == 0);
  // The data is captured by reference, so it must stay valid until RunJob returns.
  // StoreEepromBlockData then needs only the code from the reply.
  const commands::StoreEepromBlockDataResponse reply = RunJob(
      *printer_, now_, [&data](uint32_t id) { return commands::StoreEepromBlockData::CreateJob(id, data); },
      commands::StoreEepromBlockData::ParseResponse);
  CheckResponseCode(reply.code);
}

void Bidi::UpdateFirmware(const ztbidi_firmware_tag* parts, size_t count) const {
  DownloadFirmware<commands::UpdateFirmwareZtqCommand>(*printer_, now_, parts, count);
}

void Bidi::UpdateFirmwareZtq510(const ztbidi_firmware_tag* parts, size_t count) const {
  DownloadFirmware<commands::UpdateFirmwareZtq510Command>(*printer_, now_, parts, count);
}

void Bidi::UpdatePolyesterPrintingExpirationTime(SystemTimePoint first, SystemTimePoint second) const {
  using commands::UpdatePolyesterPrintingExpirationTime;
  // This ParseResponse yields the reply code itself, so its result goes straight to the check.
  CheckResponseCode(RunJob(
      *printer_, now_, [&](uint32_t id) { return UpdatePolyesterPrintingExpirationTime::CreateJob(id, first, second); },
      UpdatePolyesterPrintingExpirationTime::ParseResponse));
}

std::string Bidi::FetchPolyesterPrintingExpirationTime() const {
  using commands::FetchPolyesterPrintingExpirationTime;
  const auto reply = RunJob(*printer_, now_, FetchPolyesterPrintingExpirationTime::CreateJob,
                            FetchPolyesterPrintingExpirationTime::ParseResponse);
  CheckResponseCode(reply.code);
  // The payload goes through nlohmann::json and JsonText, so any text that is not UTF-8 throws the
  // JSON library's error rather than a ZtBidi::Error.
  return JsonText(nlohmann::json(reply.payload));
}

std::string Bidi::FetchInkCartridgeStatus() const {
  using commands::FetchInkCartridgeStatus;
  const auto reply = RunJob(*printer_, now_, FetchInkCartridgeStatus::CreateJob, [](SequenceRef<Ztq2Job> replies) {
    return FetchInkCartridgeStatus::ParseResponse(replies);
  });
  // This reply keeps its code under resultCode rather than code.
  CheckResponseCode(reply.resultCode);
  return JsonText(nlohmann::json(reply.cartridges));
}

// The realtime status inside is a status record: printer texts that are not
// UTF-8 show as U+FFFD, as in the status fetches.
std::string Bidi::FetchStatus() const {
  const commands::FetchStatusResponse reply =
      RunJob(*printer_, now_, commands::FetchStatus::CreateJob, commands::FetchStatus::ParseResponse);
  CheckResponseCode(reply.code);
  return commands::StatusJsonText(nlohmann::json(reply));
}

std::string Bidi::TryNewCommand(uint16_t id, bool maintenance, bool expectsReply, const char* path) const {
  const commands::TryNewCommand command(id, maintenance, expectsReply, path);
  std::vector<Ztq2Job> replies =
      RequestJob(*printer_, now_, [&command](uint32_t jobId) { return command.CreateRequest(jobId); });
  // When the printer sends no reply job, the result is an empty string and the parser is not
  // called. No reply code is checked here, so a refusal reaches the caller only through the dump.
  if (replies.empty()) return {};
  return command.ParseResponse(SequenceRef<Ztq2Job>(replies));
}

}  // namespace ZtBidi

/*
 * Decodes the ink cartridge block carried by reply 93 into six per-position records and renders
 * them as JSON. FetchInkCartridgeStatus::CreateJob wraps the status request between control-job
 * start and end. ParseResponse picks the first reply 93 and checks its length. It then hands the
 * payload to ParseInkCartridgeStatusResponse, which skips the 4-byte result code and calls
 * ParseInkCartridgeBlock. That function decodes each 20-byte entry with the
 * ParseInkCartridgeStatus template. Every step stays bounded by the payload's end, so a short
 * block yields zeroed entries instead of reads past it.
 */
#include "commands/InkCartridgeStatus.h"

#include <nlohmann/json.hpp>

#include "Error.h"
#include "commands/ControlJob.h"

namespace ZtBidi::commands {

// Matches the header's extern declaration, so the pointer version of the template is compiled here
// once.
template InkCartridgeStatus ParseInkCartridgeStatus<const uint8_t*>(const uint8_t*, const uint8_t*);

CmykWhiteInkCartridgeStatus ParseInkCartridgeBlock(const uint8_t* first, const uint8_t* last) {
  // Wire order differs from the record's member order.
  InkCartridgeStatus CmykWhiteInkCartridgeStatus::*const kWireOrder[] = {
      &CmykWhiteInkCartridgeStatus::black,   &CmykWhiteInkCartridgeStatus::yellow,
      &CmykWhiteInkCartridgeStatus::cyan,    &CmykWhiteInkCartridgeStatus::magenta,
      &CmykWhiteInkCartridgeStatus::white12, &CmykWhiteInkCartridgeStatus::white34};
  CmykWhiteInkCartridgeStatus out;
  // Example: a 50-byte block has entries starting at 0, 20 and 40. The third has 10 bytes, so it
  // gets exists and status but not capacity or remain. The last three start past the end and stay
  // zero.
  const int64_t size = last - first;
  int64_t offset = 0;
  for (auto member : kWireOrder) {
    // A start at or past the end reads nothing (the template checks the distance).
    const uint8_t* entry = offset < size ? first + offset : last;
    out.*member = ParseInkCartridgeStatus(entry, last);
    // Steps of 20 bytes, so the six entries together cover the 120-byte block.
    offset += int64_t(kInkCartridgeEntrySize);
  }
  return out;
}

CmykWhiteInkCartridgeStatus ParseInkCartridgeStatusResponse(SequenceRef<uint8_t> payload) {
  // A payload of 4 bytes or fewer has no block at all, so every position stays zero.
  if (payload.size() <= 4) return {};
  return ParseInkCartridgeBlock(payload.data() + 4, payload.end());
}

Ztq2RequestJob FetchInkCartridgeStatus::CreateJob(uint32_t jobId) {
  return Ztq2RequestJob{JobStartForControlJob(jobId), {InkCartridgeStatusRequest()}, JobEndForControlJob(jobId)};
}

FetchInkCartridgeStatus::Response FetchInkCartridgeStatus::ParseResponse(const SequenceRef<Ztq2Job>& replies) {
  for (const Ztq2Job& job : replies)
    for (const Command& command : job.commands) {
      // Other reply commands are skipped; the first 93 found, across all jobs in order, is the one
      // used.
      if (command.id != kResponseId) continue;
      // 124 is the 4-byte result code plus the 120-byte block, so a reply that passes has every
      // entry whole.
      if (command.payload.size() < kMinimumReply) throw Error::IncorrectResponse();
      Response r;
      r.resultCode = GetU32(command.payload.data());
      r.cartridges = ParseInkCartridgeStatusResponse(command.payload);
      return r;
    }
  throw Error::IncorrectResponse();
}

namespace {

const char* const kPouchStatusWords[] = {"normal", "maintenance_solution_pouch", "filter_pouch", "error",
                                         "bulk_pouch_life_is_over"};
const char* const kPouchCapacityWords[] = {"",         "pouch_200cc", "pouch_500cc", "pouch_700cc", "bulk_10l",
                                           "bulk_60l", "bottle_2l",   "bottle_20l",  "pouch_350cc"};

template <size_t N>
const char* WordOf(uint32_t value, const char* const (&words)[N]) {
  // A value past the table, such as capacity 9, gives the empty string instead of reading out of
  // bounds.
  return value < N ? words[value] : "";
}

}  // namespace

void to_json(nlohmann::json& j, const InkPouchStatus& v) { j = WordOf(uint32_t(v), kPouchStatusWords); }
void to_json(nlohmann::json& j, const InkPouchCapacity& v) { j = WordOf(uint32_t(v), kPouchCapacityWords); }

void to_json(nlohmann::json& j, const InkCartridgeStatus& v) {
  j = {{"exists", v.exists}, {"status", v.status}, {"capacity", v.capacity}, {"remain", v.remain}};
}

// Keys follow the record's members, independent of the wire order used when parsing.
void to_json(nlohmann::json& j, const CmykWhiteInkCartridgeStatus& v) {
  j = {{"cyan", v.cyan},   {"magenta", v.magenta}, {"yellow", v.yellow},
       {"black", v.black}, {"white12", v.white12}, {"white34", v.white34}};
}

}  // namespace ZtBidi::commands

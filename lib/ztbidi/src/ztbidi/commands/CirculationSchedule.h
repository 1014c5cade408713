// The white-ink circulation schedule: up to eight daily times, each a
// normal or a long circulation.
#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "commands/CommandReply.h"
#include "ztbidi_types.h"

namespace ZtBidi::commands {

// Checks the record (error 1000) and builds the update payload; an empty
// schedule goes as the printer's one entry without a time.
std::vector<uint8_t> CreateUpdateRequest(const ztbidi_circulation_schedule_tag* schedule);

class UpdateCirculationSchedule : public UpdateCommand<table::UpdateCirculationSchedule, 8> {
 public:
  // The record is read when the payload is built; the caller keeps it alive.
  explicit UpdateCirculationSchedule(const ztbidi_circulation_schedule_tag& schedule) : schedule_(&schedule) {}
  std::vector<uint8_t> CreateRequestPayload() const { return CreateUpdateRequest(schedule_); }

 private:
  const ztbidi_circulation_schedule_tag* schedule_;
};

struct FetchCirculationSchedulePayload : ztbidi_circulation_schedule_tag {
  FetchCirculationSchedulePayload() : ztbidi_circulation_schedule_tag{} {}
};

struct FetchCirculationScheduleResponse {
  uint32_t code = 0;
  FetchCirculationSchedulePayload payload;
};

class FetchCirculationSchedule : public FetchCommand<table::FetchCirculationSchedule> {
 public:
  using ResponseType = FetchCirculationScheduleResponse;
  // Count in byte 4, entries of 4 bytes from byte 8; one without a time ends the list.
  ResponseType ParseResponse(SequenceRef<uint8_t> reply) const;
};

// {"HH:MM": "normal" | "long"}.
void to_json(nlohmann::json& j, const FetchCirculationSchedulePayload& schedule);

}  // namespace ZtBidi::commands

// The humidifier's weekly schedule: up to eight entries of a weekday with a
// start and a stop time.
#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "commands/CommandReply.h"
#include "ztbidi_types.h"

namespace ZtBidi::commands {

// Checks the record (error 1000) and builds the update payload; an empty
// schedule goes as the printer's one entry without a weekday.
std::vector<uint8_t> CreateUpdateScheduleRequest(const ztbidi_humidify_schedule_tag* schedule);

class UpdateHumidifySchedule : public UpdateCommand<table::UpdateHumidifySchedule, 8> {
 public:
  // The record is read when the payload is built; the caller keeps it alive.
  explicit UpdateHumidifySchedule(const ztbidi_humidify_schedule_tag& schedule) : schedule_(&schedule) {}
  std::vector<uint8_t> CreateRequestPayload() const { return CreateUpdateScheduleRequest(schedule_); }

 private:
  const ztbidi_humidify_schedule_tag* schedule_;
};

struct FetchHumidifySchedulePayload : ztbidi_humidify_schedule_tag {
  FetchHumidifySchedulePayload() : ztbidi_humidify_schedule_tag{} {}
};

struct FetchHumidifyScheduleResponse {
  uint32_t code = 0;
  FetchHumidifySchedulePayload payload;
};

class FetchHumidifySchedule : public FetchCommand<table::FetchHumidifySchedule> {
 public:
  using ResponseType = FetchHumidifyScheduleResponse;
  // At least 64 bytes; seven entries, the first without a weekday ending the list.
  ResponseType ParseResponse(SequenceRef<uint8_t> reply) const;
};

// {"<weekday>": "HH:MM,HH:MM"}, a time without hours or minutes as "".
void to_json(nlohmann::json& j, const FetchHumidifySchedulePayload& schedule);

}  // namespace ZtBidi::commands

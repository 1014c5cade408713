// The printer status block: machine type, sensors, error and warning words.
#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "commands/CommandReply.h"

namespace ZtBidi::commands {

struct FetchPrinterStatusPayload {
  uint8_t machine_type = 0;
  uint8_t optional_equipment = 0;
  uint8_t wiper_sensor_1 = 0;
  uint8_t wiper_sensor_2 = 0;
  uint8_t inkcartridge_sensor_white_1 = 0;
  uint8_t inkcartridge_sensor_white_4 = 0;
  uint8_t inkcartridge_sensor_white_3 = 0;
  uint8_t inkcartridge_sensor_white_2 = 0;
  uint8_t inkcartridge_sensor_black = 0;
  uint8_t inkcartridge_sensor_magenta = 0;
  uint8_t inkcartridge_sensor_cyan = 0;
  uint8_t inkcartridge_sensor_yellow = 0;
  uint32_t maintenance_parts_error = 0;
  uint32_t maintenance_parts_warning = 0;
  uint32_t lcd_displayed_error_code = 0;
  uint32_t system_status_flag = 0;
};

struct FetchPrinterStatusResponse {
  uint32_t code = 0;
  FetchPrinterStatusPayload payload;
};

// Request 27 with selector 0 in byte 0.
class FetchPrinterStatus : public TableCommand<table::FetchPrinterStatus> {
 public:
  using ResponseType = FetchPrinterStatusResponse;
  std::vector<uint8_t> CreateRequestPayload() const { return ZeroPayload(8); }
  // Any length: a field the reply does not hold in full is 0.
  ResponseType ParseResponse(SequenceRef<uint8_t> reply) const;
};

void to_json(nlohmann::json& j, const FetchPrinterStatusPayload& status);

}  // namespace ZtBidi::commands

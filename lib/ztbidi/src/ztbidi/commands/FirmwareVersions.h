// Firmware component versions (request 27, selector 5). One reply layout, a
// list of 16-byte entries; three printer generations name the components
// differently.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "commands/CommandReply.h"

namespace ZtBidi::commands {

// Bits 31-24, 23-16 and 15-0 as "%02x.%02x.%04x".
std::string string_of_version(uint32_t word);

// One version word per component; 0 when the printer did not report it.
struct FetchFirmwareVersionPayload {
  uint32_t main_pcb_firmware = 0;
  uint32_t maintenance_pcb_firmware_color = 0;
  uint32_t maintenance_pcb_firmware_white = 0;
  uint32_t message_data = 0;
  uint32_t font_data = 0;
  uint32_t test_print_data = 0;
  uint32_t head_firmware_color = 0;
  uint32_t head_firmware_white = 0;
  uint32_t lcd_firmware = 0;
  uint32_t bottle_firmware = 0;
};

struct FetchFirmwareVersionForZtq8Payload {
  uint32_t main_pcb_firmware = 0;
  uint32_t actuator_pcb_firmware_1 = 0;
  uint32_t actuator_pcb_firmware_2 = 0;
  uint32_t actuator_pcb_firmware_3 = 0;
  uint32_t actuator_pcb_firmware_4 = 0;
  uint32_t message_data = 0;
  uint32_t font_data = 0;
  uint32_t test_print_data = 0;
  uint32_t head_firmware_color_a = 0;
  uint32_t head_firmware_color_b = 0;
  uint32_t head_firmware_white_a = 0;
  uint32_t head_firmware_white_b = 0;
  uint32_t head_firmware_special_a = 0;
  uint32_t head_firmware_special_b = 0;
  uint32_t lcd_firmware = 0;
};

struct FetchFirmwareVersionForZtq510Payload {
  uint32_t main_pcb_firmware = 0;
  uint32_t maintenance_pcb_fpga = 0;
  uint32_t ink_supply_fpga = 0;
  uint32_t bottle_fpga = 0;
  uint32_t message_data = 0;
  uint32_t font_data = 0;
  uint32_t test_print_data = 0;
  uint32_t head_firmware_color = 0;
  uint32_t head_firmware_white = 0;
  uint32_t lcd_firmware = 0;
  uint32_t carriage_firmware = 0;
  uint32_t platen_firmware = 0;
};

template <typename Payload>
struct FirmwareVersionResponse {
  uint32_t code = 0;
  Payload payload;
};

using FetchFirmwareVersionResponse = FirmwareVersionResponse<FetchFirmwareVersionPayload>;
using FetchFirmwareVersionForZtq8Response = FirmwareVersionResponse<FetchFirmwareVersionForZtq8Payload>;
using FetchFirmwareVersionForZtq510Response = FirmwareVersionResponse<FetchFirmwareVersionForZtq510Payload>;

// The ZTQ510 reading of the version list.
FetchFirmwareVersionForZtq510Response ParseFetchVersionWithFpgaResponse(SequenceRef<uint8_t> reply);

// Request 27 with selector 5 in byte 0. The reply must be 4 bytes plus a
// multiple of 16 (error 1006).
template <const CommandTableRow& Row, typename Response>
class FirmwareVersionCommand : public TableCommand<Row> {
 public:
  using ResponseType = Response;
  std::vector<uint8_t> CreateRequestPayload() const {
    std::vector<uint8_t> p = ZeroPayload(8);
    p[0] = 5;
    return p;
  }
  ResponseType ParseResponse(SequenceRef<uint8_t> reply) const;
};

class FetchFirmwareVersion : public FirmwareVersionCommand<table::FetchFirmwareVersion, FetchFirmwareVersionResponse> {
};
class FetchFirmwareVersionForZtq8
    : public FirmwareVersionCommand<table::FetchFirmwareVersionForZtq8, FetchFirmwareVersionForZtq8Response> {};
class FetchFirmwareVersionForZtq510
    : public FirmwareVersionCommand<table::FetchFirmwareVersionForZtq510, FetchFirmwareVersionForZtq510Response> {};

extern template class FirmwareVersionCommand<table::FetchFirmwareVersion, FetchFirmwareVersionResponse>;
extern template class FirmwareVersionCommand<table::FetchFirmwareVersionForZtq8, FetchFirmwareVersionForZtq8Response>;
extern template class FirmwareVersionCommand<table::FetchFirmwareVersionForZtq510,
                                             FetchFirmwareVersionForZtq510Response>;

// Every member a version text; see the component tables for which are optional.
void to_json(nlohmann::json& j, const FetchFirmwareVersionPayload& v);
void to_json(nlohmann::json& j, const FetchFirmwareVersionForZtq8Payload& v);
void to_json(nlohmann::json& j, const FetchFirmwareVersionForZtq510Payload& v);

}  // namespace ZtBidi::commands

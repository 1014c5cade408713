/*
 * Decodes the printer status reply by fixed offsets and renders it as JSON. Two tables tie each
 * offset to a payload member and a JSON key. Both ParseResponse and to_json walk these tables, so
 * a field added to a table is read and printed together.
 */
#include "commands/PrinterStatus.h"

#include <nlohmann/json.hpp>

namespace ZtBidi::commands {

namespace {

using Payload = FetchPrinterStatusPayload;

// Reply byte of each one-byte field, with its JSON key.
struct ByteField {
  size_t offset;
  const char* key;
  uint8_t Payload::*field;
};
// Bytes 4-15, one per field; the white sensors appear on the wire in the order 1, 4, 3, 2.
constexpr ByteField kByteFields[] = {
    {4, "machine_type", &Payload::machine_type},
    {5, "optional_equipment", &Payload::optional_equipment},
    {6, "wiper_sensor_1", &Payload::wiper_sensor_1},
    {7, "wiper_sensor_2", &Payload::wiper_sensor_2},
    {8, "inkcartridge_sensor_white_1", &Payload::inkcartridge_sensor_white_1},
    {9, "inkcartridge_sensor_white_4", &Payload::inkcartridge_sensor_white_4},
    {10, "inkcartridge_sensor_white_3", &Payload::inkcartridge_sensor_white_3},
    {11, "inkcartridge_sensor_white_2", &Payload::inkcartridge_sensor_white_2},
    {12, "inkcartridge_sensor_black", &Payload::inkcartridge_sensor_black},
    {13, "inkcartridge_sensor_magenta", &Payload::inkcartridge_sensor_magenta},
    {14, "inkcartridge_sensor_cyan", &Payload::inkcartridge_sensor_cyan},
    {15, "inkcartridge_sensor_yellow", &Payload::inkcartridge_sensor_yellow},
};

struct WordField {
  size_t offset;
  const char* key;
  uint32_t Payload::*field;
};
// Bytes 16-31, as four 32-bit words.
constexpr WordField kWordFields[] = {
    {16, "maintenance_parts_error", &Payload::maintenance_parts_error},
    {20, "maintenance_parts_warning", &Payload::maintenance_parts_warning},
    {24, "lcd_displayed_error_code", &Payload::lcd_displayed_error_code},
    {28, "system_status_flag", &Payload::system_status_flag},
};

}  // namespace

FetchPrinterStatus::ResponseType FetchPrinterStatus::ParseResponse(SequenceRef<uint8_t> reply) const {
  ResponseType r;
  // No minimum length: a byte past the end keeps the payload's default, and a missing word reads
  // as 0. Example: a 10-byte reply fills machine_type through inkcartridge_sensor_white_4 and
  // leaves the other byte fields untouched.
  r.code = ReadU32Or0(reply, 0);
  for (const auto& f : kByteFields)
    if (f.offset < reply.size()) r.payload.*f.field = reply[f.offset];
  for (const auto& f : kWordFields) r.payload.*f.field = ReadU32Or0(reply, f.offset);
  return r;
}

void to_json(nlohmann::json& j, const FetchPrinterStatusPayload& status) {
  j = nlohmann::json::object();
  // Keys are written in table order, but the JSON object orders them by name regardless.
  for (const auto& f : kByteFields) j[f.key] = status.*f.field;
  for (const auto& f : kWordFields) j[f.key] = status.*f.field;
}

}  // namespace ZtBidi::commands

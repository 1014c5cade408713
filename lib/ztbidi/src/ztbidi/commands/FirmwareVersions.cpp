/*
 * Parses the version-list reply into one of three payload structs and writes those structs as
 * JSON. Each printer generation has a table that maps a component id to a JSON key, a pointer to
 * the payload member and a rule for showing it. ComponentsOf picks the table from the payload
 * type, so ParseVersionList and WriteVersions use one loop for all three. Parsing fills the
 * members whose ids appear in the reply. JSON output formats each shown word with
 * string_of_version.
 */
#include "commands/FirmwareVersions.h"

#include <nlohmann/json.hpp>

#include "ByteUtils.h"
#include "Error.h"
#include "StringPrintf.h"

namespace ZtBidi::commands {

namespace {

// In each entry the id is in bytes 0-1 and the version word in bytes 4-7; the other bytes of the
// entry are not read.
constexpr size_t kEntrySize = 16;

// When a component's member is written.
enum class Shown {
  Always,
  NonZero,
  WithSpecialHeads,         // ZTQ8: only when a special-head word is nonzero
  WithSpecialHeadsNonZero,  // ZTQ8: as above, and only when its own word is nonzero
};

// word is a pointer to member, so one table entry both stores the parsed word and reads it back
// for JSON.
template <typename Payload>
struct Component {
  uint16_t id;
  const char* key;
  uint32_t Payload::*word;
  Shown shown;
};

using V = FetchFirmwareVersionPayload;
// An id in the reply that is not in the table is ignored, and a component missing from the reply
// keeps its 0.
const Component<V> kComponents[] = {
    {0x0100, "main_pcb_firmware", &V::main_pcb_firmware, Shown::Always},
    {0x0200, "maintenance_pcb_firmware_color", &V::maintenance_pcb_firmware_color, Shown::Always},
    {0x0201, "maintenance_pcb_firmware_white", &V::maintenance_pcb_firmware_white, Shown::Always},
    {0x0300, "message_data", &V::message_data, Shown::Always},
    {0x0400, "font_data", &V::font_data, Shown::Always},
    {0x0500, "test_print_data", &V::test_print_data, Shown::Always},
    {0x0600, "head_firmware_color", &V::head_firmware_color, Shown::Always},
    {0x0601, "head_firmware_white", &V::head_firmware_white, Shown::Always},
    {0x0700, "lcd_firmware", &V::lcd_firmware, Shown::Always},
    {0x0800, "bottle_firmware", &V::bottle_firmware, Shown::NonZero},
};

using V8 = FetchFirmwareVersionForZtq8Payload;
// The special-head flag is set by to_json when either special-head word is nonzero. Actuator 4
// also needs its own word to be nonzero.
const Component<V8> kComponentsZtq8[] = {
    {0x0100, "main_pcb_firmware", &V8::main_pcb_firmware, Shown::Always},
    {0x0200, "actuator_pcb_firmware_1", &V8::actuator_pcb_firmware_1, Shown::Always},
    {0x0201, "actuator_pcb_firmware_2", &V8::actuator_pcb_firmware_2, Shown::Always},
    {0x0202, "actuator_pcb_firmware_3", &V8::actuator_pcb_firmware_3, Shown::Always},
    {0x0203, "actuator_pcb_firmware_4", &V8::actuator_pcb_firmware_4, Shown::WithSpecialHeadsNonZero},
    {0x0300, "message_data", &V8::message_data, Shown::Always},
    {0x0400, "font_data", &V8::font_data, Shown::Always},
    {0x0500, "test_print_data", &V8::test_print_data, Shown::Always},
    {0x0600, "head_firmware_color_a", &V8::head_firmware_color_a, Shown::Always},
    {0x0601, "head_firmware_color_b", &V8::head_firmware_color_b, Shown::Always},
    {0x0602, "head_firmware_white_a", &V8::head_firmware_white_a, Shown::Always},
    {0x0603, "head_firmware_white_b", &V8::head_firmware_white_b, Shown::Always},
    {0x0604, "head_firmware_special_a", &V8::head_firmware_special_a, Shown::WithSpecialHeads},
    {0x0605, "head_firmware_special_b", &V8::head_firmware_special_b, Shown::WithSpecialHeads},
    {0x0700, "lcd_firmware", &V8::lcd_firmware, Shown::Always},
};

using V510 = FetchFirmwareVersionForZtq510Payload;
const Component<V510> kComponentsZtq510[] = {
    {0x0100, "main_pcb_firmware", &V510::main_pcb_firmware, Shown::Always},
    {0x0200, "maintenance_pcb_fpga", &V510::maintenance_pcb_fpga, Shown::Always},
    {0x0201, "ink_supply_fpga", &V510::ink_supply_fpga, Shown::Always},
    {0x0202, "bottle_fpga", &V510::bottle_fpga, Shown::NonZero},
    {0x0300, "message_data", &V510::message_data, Shown::Always},
    {0x0400, "font_data", &V510::font_data, Shown::Always},
    {0x0500, "test_print_data", &V510::test_print_data, Shown::Always},
    {0x0600, "head_firmware_color", &V510::head_firmware_color, Shown::Always},
    {0x0601, "head_firmware_white", &V510::head_firmware_white, Shown::Always},
    {0x0700, "lcd_firmware", &V510::lcd_firmware, Shown::Always},
    {0x0900, "carriage_firmware", &V510::carriage_firmware, Shown::Always},
    {0x0A00, "platen_firmware", &V510::platen_firmware, Shown::Always},
};

// Overloading on the payload type lets the templates pick a table without a trait. Returning a
// reference to the array keeps its size, so range-for works.
const auto& ComponentsOf(const V&) { return kComponents; }
const auto& ComponentsOf(const V8&) { return kComponentsZtq8; }
const auto& ComponentsOf(const V510&) { return kComponentsZtq510; }

template <typename Payload>
FirmwareVersionResponse<Payload> ParseVersionList(SequenceRef<uint8_t> reply) {
  // Example: a 52-byte reply (4 + 3 × 16) is accepted, while 50 bytes fails with the response
  // error.
  Error::VerifyResponse(reply.size() >= 4 && (reply.size() - 4) % kEntrySize == 0);
  FirmwareVersionResponse<Payload> r;
  r.code = GetU32(reply.data());
  // Entries are applied in reply order, so if an id repeats, the later entry's word overwrites the
  // earlier one.
  for (size_t at = 4; at < reply.size(); at += kEntrySize) {
    const uint16_t id = GetU16(reply.data() + at);
    for (const auto& c : ComponentsOf(r.payload))
      if (c.id == id) r.payload.*c.word = GetU32(reply.data() + at + 4);
  }
  return r;
}

template <typename Payload>
void WriteVersions(nlohmann::json& j, const Payload& v, bool specialHeads) {
  // Resets j to an empty object so that nothing already held in j remains beside the new keys.
  j = nlohmann::json::object();
  for (const auto& c : ComponentsOf(v)) {
    const uint32_t word = v.*c.word;
    bool show = true;
    switch (c.shown) {
      case Shown::Always:
        break;
      case Shown::NonZero:
        show = word != 0;
        break;
      case Shown::WithSpecialHeads:
        show = specialHeads;
        break;
      case Shown::WithSpecialHeadsNonZero:
        show = specialHeads && word != 0;
        break;
    }
    if (show) j[c.key] = string_of_version(word);
  }
}

}  // namespace

// Example: 0x01020304 gives "01.02.0304".
std::string string_of_version(uint32_t word) {
  return string_printf("%02x.%02x.%04x", word >> 24, (word >> 16) & 0xFF, word & 0xFFFF);
}

// Gives the same result as FetchFirmwareVersionForZtq510::ParseResponse without needing a command
// object.
FetchFirmwareVersionForZtq510Response ParseFetchVersionWithFpgaResponse(SequenceRef<uint8_t> reply) {
  return ParseVersionList<FetchFirmwareVersionForZtq510Payload>(reply);
}

// decltype(Response::payload) yields the payload struct, so this one definition serves all three
// response types.
template <const CommandTableRow& Row, typename Response>
Response FirmwareVersionCommand<Row, Response>::ParseResponse(SequenceRef<uint8_t> reply) const {
  return ParseVersionList<decltype(Response::payload)>(reply);
}

// The instantiations live here because ParseResponse is defined in this file; the header's extern
// template declarations stop other files from instantiating it themselves.
template class FirmwareVersionCommand<table::FetchFirmwareVersion, FetchFirmwareVersionResponse>;
template class FirmwareVersionCommand<table::FetchFirmwareVersionForZtq8, FetchFirmwareVersionForZtq8Response>;
template class FirmwareVersionCommand<table::FetchFirmwareVersionForZtq510, FetchFirmwareVersionForZtq510Response>;

// The plain and ZTQ510 tables use only Always and NonZero, so their special-head flag is always
// false.
void to_json(nlohmann::json& j, const FetchFirmwareVersionPayload& v) { WriteVersions(j, v, false); }

void to_json(nlohmann::json& j, const FetchFirmwareVersionForZtq8Payload& v) {
  WriteVersions(j, v, v.head_firmware_special_a != 0 || v.head_firmware_special_b != 0);
}

void to_json(nlohmann::json& j, const FetchFirmwareVersionForZtq510Payload& v) { WriteVersions(j, v, false); }

}  // namespace ZtBidi::commands

/*
 * Decodes firmware version fields from reply bytes and formats addresses and versions as JSON
 * strings.
 */
#include "commands/CommandTypes.h"

#include <nlohmann/json.hpp>

#include "ByteUtils.h"
#include "StringPrintf.h"

namespace ZtBidi::commands {

FirmwareVersion FirmwareVersion::From(SequenceRef<uint8_t> bytes) {
  FirmwareVersion v;
  // Each field is read only when its bytes are present. A 3-byte reply gives major and minor, but
  // build stays 0 because it needs bytes 2-3 in full.
  if (bytes.size() > 0) v.major = bytes[0];
  if (bytes.size() > 1) v.minor = bytes[1];
  if (bytes.size() >= 4) v.build = GetU16(bytes.data() + 2);
  return v;
}

FirmwareVersionFPGA FirmwareVersionFPGA::From(SequenceRef<uint8_t> bytes) {
  FirmwareVersionFPGA v;
  // Two bytes give only the first pair; the second stays 0 until 4 bytes are present.
  if (bytes.size() >= 2) v.first = GetU16(bytes.data());
  if (bytes.size() >= 4) v.second = GetU16(bytes.data() + 2);
  return v;
}

void to_json(nlohmann::json& j, const Ipv4Address& a) {
  // Octets print in stored order as unsigned decimals.
  j = string_printf("%u.%u.%u.%u", a.octets[0], a.octets[1], a.octets[2], a.octets[3]);
}

void to_json(nlohmann::json& j, const FirmwareVersion& v) {
  j = string_printf("%x.%02x.%04x", v.major, v.minor, v.build);
}

void to_json(nlohmann::json& j, const FirmwareVersionFPGA& v) { j = string_printf("%04x.%04x", v.first, v.second); }

}  // namespace ZtBidi::commands

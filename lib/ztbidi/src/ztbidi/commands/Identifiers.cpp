/*
 * Parses the identifiers reply: a result code, an 18-character code text, a serial-number text and
 * a MAC address, each at a fixed offset.
 */
#include "commands/Identifiers.h"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "ByteUtils.h"
#include "Error.h"
#include "StringPrintf.h"

namespace ZtBidi::commands {

namespace {
constexpr size_t kLayoutSize = 46;  // code, two 18-byte texts, 6 MAC bytes
}

FetchIdentifiers::ResponseType FetchIdentifiers::ParseResponse(SequenceRef<uint8_t> reply) const {
  Error::VerifyResponse(reply.size() >= 16);
  // A reply of 16 to 45 bytes is copied into a zeroed 46-byte buffer, so fields it does not reach
  // read as zeros. For example, a 16-byte reply gives the MAC "00:00:00:00:00:00".
  std::array<uint8_t, kLayoutSize> bytes{};
  std::copy_n(reply.data(), std::min(reply.size(), bytes.size()), bytes.begin());
  ResponseType r;
  r.code = GetU32(bytes.data());
  r.payload.digits_18_code = to_str(SequenceRef<uint8_t>(bytes.data() + 4, 18));
  r.payload.serial_number = to_str(SequenceRef<uint8_t>(bytes.data() + 22, 18));
  const uint8_t* m = bytes.data() + 40;
  r.payload.mac_address = string_printf("%02x:%02x:%02x:%02x:%02x:%02x", m[0], m[1], m[2], m[3], m[4], m[5]);
  return r;
}

void to_json(nlohmann::json& j, const Identifiers& ids) {
  j = nlohmann::json{
      {"digits_18_code", ids.digits_18_code}, {"mac_address", ids.mac_address}, {"serial_number", ids.serial_number}};
}

}  // namespace ZtBidi::commands

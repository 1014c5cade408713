// The printer's identifiers: 18-digit code, serial number, MAC address.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "commands/CommandReply.h"

namespace ZtBidi::commands {

struct Identifiers {
  std::string digits_18_code;
  std::string serial_number;
  std::string mac_address;  // "00:1b:a9:0c:12:ff"
};

struct FetchIdentifiersResponse {
  uint32_t code = 0;
  Identifiers payload;
};

class FetchIdentifiers : public FetchCommand<table::FetchIdentifiers> {
 public:
  using ResponseType = FetchIdentifiersResponse;
  // At least 16 bytes; fields past the reply's end read as zero bytes.
  ResponseType ParseResponse(SequenceRef<uint8_t> reply) const;
};

void to_json(nlohmann::json& j, const Identifiers& ids);

}  // namespace ZtBidi::commands

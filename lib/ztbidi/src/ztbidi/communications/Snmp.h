// One SNMP version 2c GET through net-snmp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Error.h"
#include "SnmpValue.h"

namespace ZtBidi::communications::mac::snmp {

struct GetResponse {
  std::string text;  // left empty
  std::vector<uint32_t> oid;
  Value value;
};

class Snmp {
 public:
  // The answer, or the failure's code; never throws.
  std::variant<GetResponse, ErrorCode> Get(std::string_view host, std::string_view community, std::string_view oid,
                                           uint32_t timeoutMs) const;
};

}  // namespace ZtBidi::communications::mac::snmp

// What the host takes from a decoded SNMP answer: the first variable's name
// and value, or the failure the answer reports.
#pragma once

#include <variant>

#include "Snmp.h"

struct snmp_pdu;

namespace ZtBidi::communications::mac::snmp {

// Never throws; a null answer is ErrorCode::OsError.
std::variant<GetResponse, ErrorCode> ReadAnswer(const struct ::snmp_pdu* answer);

}  // namespace ZtBidi::communications::mac::snmp

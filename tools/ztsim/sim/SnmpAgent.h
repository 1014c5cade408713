// The printer's SNMP agent, as far as the host uses it: version 2c GET.
#pragma once

#include <optional>
#include <string>

#include "sim/Commands.h"
#include "sim/Wire.h"

namespace ztsim {

enum class SnmpMode {
  Answer,        // answer from the object table
  Silent,        // drop every request
  NoSuchObject,  // answer every object with noSuchObject
  WrongType,     // answer the device id as an INTEGER
  ErrorStatus,   // answer with error status genErr
};

struct SnmpConfig {
  std::string community = "kestin";
  SnmpMode mode = SnmpMode::Answer;
};

// The answer datagram to one request datagram; none for a malformed request
// or a wrong community (as real agents stay silent then).
std::optional<Bytes> AnswerSnmp(const Bytes& request, const SnmpConfig& config, const PrinterState& state);

}  // namespace ztsim

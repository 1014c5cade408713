// The line's models, found from a queue's driver name or a printer's device id.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace ZtBidi {

namespace communications {
class Connector;
}

enum class ModelCode : int32_t {
  Unknown = 0,
  ZTQ2xx = 1,
  ZTQlux = 2,
  ZTQ880 = 3,
  ZTQ880QMTV = 4,
  ZTQ8JETNODE = 5,
  ZTQ880PLD = 6,
  ZTQ880WHD = 7,
  ZTQ510 = 8,
};

// Exact, case-sensitive match of a model text; 0 when none matches.
ModelCode ModelCodeFromString(std::string_view modelText);

// The MDL field of an IEEE 1284 device id: after "MDL:" up to the next ";".
std::string GetMDLFromIEEE1284DeviceID(std::string_view deviceId);

struct DeviceInfo {
  ModelCode driver = ModelCode::Unknown;
  ModelCode device = ModelCode::Unknown;

  static std::string ModelNameFromDriverName(std::string_view driverName);
  static ModelCode ModelCodeFromDriver(std::unique_ptr<communications::Connector>& connector);
  static ModelCode ModelCodeFromIEEE1284DeviceID(std::unique_ptr<communications::Connector>& connector);
};

void to_json(nlohmann::json& j, ModelCode code);
void to_json(nlohmann::json& j, const DeviceInfo& info);

}  // namespace ZtBidi

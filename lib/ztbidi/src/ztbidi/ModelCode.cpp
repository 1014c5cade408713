/*
 * A single table ties each model code to the model text printers report and to the driver name a
 * queue carries. The lookups scan it in whichever direction they need. Unmatched input yields
 * Unknown, an empty string, or "unknown" in JSON. The connector-based helpers fetch a text from
 * the connector and then match it against the same table.
 */
#include "ModelCode.h"

#include <nlohmann/json.hpp>

#include "communications/Connector.h"
#include "communications/Lookup.h"

namespace ZtBidi {

namespace {

struct ModelRow {
  ModelCode code;
  const char* modelText;   // the MDL field the printer reports
  const char* driverName;  // the queue's make and model
};

// Lookups return the first matching row, so each text must stay unique within its column for the
// mapping to work both ways.
constexpr ModelRow kModels[] = {
    {ModelCode::ZTQ2xx, "ZTQ-2xx", "Vantrel ZTQ-2"},
    {ModelCode::ZTQlux, "ZTQ lux", "Vantrel ZTQ lux"},
    {ModelCode::ZTQ880, "ZTQ880", "Vantrel ZTQ-8"},
    {ModelCode::ZTQ880QMTV, "ZTQ880 QMTV", "Vantrel ZTQ-8 Added Shades QMTV"},
    {ModelCode::ZTQ8JETNODE, "ZTQ8JETNODE", "Vantrel ZTQ-8 Jet Node"},
    {ModelCode::ZTQ880PLD, "ZTQ880PLD", "Vantrel ZTQ-8m"},
    {ModelCode::ZTQ880WHD, "ZTQ880WHD", "Vantrel ZTQ-8m Added Shades QMTV"},
    {ModelCode::ZTQ510, "ZTQ510", "Vantrel ZTQ510"},
};

}  // namespace

ModelCode ModelCodeFromString(std::string_view modelText) {
  for (const auto& row : kModels)
    if (modelText == row.modelText) return row.code;
  return ModelCode::Unknown;
}

std::string GetMDLFromIEEE1284DeviceID(std::string_view deviceId) {
  // Example: "...;MDL:X;CMD:Y;" yields "X". A missing key gives an empty string.
  size_t key = deviceId.find("MDL:");
  if (key == std::string_view::npos) return {};
  size_t start = key + 4;
  size_t end = deviceId.find(';', start);
  // An MDL field with no closing ';' is treated as absent and also gives an empty string.
  if (end == std::string_view::npos) return {};
  return std::string(deviceId.substr(start, end - start));
}

std::string DeviceInfo::ModelNameFromDriverName(std::string_view driverName) {
  for (const auto& row : kModels)
    if (driverName == row.driverName) return row.modelText;
  return {};
}

ModelCode DeviceInfo::ModelCodeFromDriver(std::unique_ptr<communications::Connector>& connector) {
  // The device name becomes a driver model text through the lookup, and then that text is matched
  // against the table.
  return ModelCodeFromString(communications::GetDriverModelCode(connector->GetDeviceName()));
}

ModelCode DeviceInfo::ModelCodeFromIEEE1284DeviceID(std::unique_ptr<communications::Connector>& connector) {
  return ModelCodeFromString(connector->GetModelCodeFromDevice());
}

void to_json(nlohmann::json& j, ModelCode code) {
  for (const auto& row : kModels) {
    if (row.code == code) {
      j = row.modelText;
      return;
    }
  }
  // Any code not in the table, including Unknown itself, is written as "unknown".
  j = "unknown";
}

void to_json(nlohmann::json& j, const DeviceInfo& info) {
  nlohmann::json driver, device;
  to_json(driver, info.driver);
  to_json(device, info.device);
  // The driver and device fields are each written as model text under the keys "device" and
  // "driver".
  j = nlohmann::json{{"device", device}, {"driver", driver}};
}

}  // namespace ZtBidi

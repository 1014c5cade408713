// The front of every model's realtime status record, bytes 0 to 311: the
// printer status word, the error lists, the panel and network settings and
// the print count. The models differ only after it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "SequenceRef.h"
#include "commands/CommandTypes.h"
#include "status/StatusWords.h"

namespace ZtBidi {

using ErrorCodes = std::array<uint16_t, 20>;

struct RealtimeStatusHead {
  PrinterStatus printerStatus;
  ErrorCodes errorsFatal{};
  ErrorCodes errorsFatal2{};
  ErrorCodes errorsUsual{};
  ErrorCodes errorsWaitOk{};
  ErrorCodes errorsWaitOk2{};
  ErrorCodes warnings{};
  PrintDirection printDirection = PrintDirection(0);
  uint8_t backlight = 0;
  ScreenTimeout screenTimeout = ScreenTimeout(0);
  MenuTimeout menuTimeout = MenuTimeout(0);
  uint8_t speakerVolume = 0;
  TemperatureUnit temperatureIn = TemperatureUnit(0);
  bool lowTemperatureModeEnabled = false;
  uint8_t autoCleaningSetting = 0;
  AutoCleaningStartTiming autoCleaningStartTiming = AutoCleaningStartTiming(0);
  uint8_t flushingInterval = 0;
  uint8_t flushingVolume = 0;
  bool autoJobDeleteEnabled = false;
  bool receivingPrintEnabled = false;
  bool printButtonEnabled = false;
  bool menuOperationLocked = false;
  bool dhcpEnabled = false;
  std::string hostname;
  commands::Ipv4Address ipAddress;
  commands::Ipv4Address subnetMask;
  commands::Ipv4Address defaultGateway;
  uint32_t totalPrints = 0;
};

constexpr size_t kStatusHeadSize = 312;

namespace status {
// Reads bytes 4 to 311; the caller has checked the record's length.
void DecodeStatusHead(const SequenceRef<uint8_t>& data, RealtimeStatusHead& out);
}  // namespace status

void to_json(nlohmann::json& j, const RealtimeStatusHead& r);

}  // namespace ZtBidi

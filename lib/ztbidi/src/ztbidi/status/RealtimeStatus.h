// The base status layout: the realtime record (428 bytes), the extended
// record (platen and jobs, 696 bytes) and the live record (maintaining bits,
// ink cartridges, identification and climate, 864 bytes).
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "SequenceRef.h"
#include "commands/CommandTypes.h"
#include "commands/InkCartridgeStatus.h"
#include "status/StatusHead.h"
#include "status/StatusTails.h"
#include "status/StatusWords.h"

namespace ZtBidi {

struct RealtimeStatus : RealtimeStatusHead {
  commands::FirmwareVersion mainFirmwareVersion;
  commands::FirmwareVersion maintenanceFirmwareVersion;
  commands::FirmwareVersion lcdFirmwareVersion;
  commands::FirmwareVersion headFirmwareVersion;
  commands::FirmwareVersion messageDataVersion;
  commands::FirmwareVersion fontDataVersion;
  commands::FirmwareVersion testPrintDataVersion;
  int16_t inkLevelBlack = 0;
  int16_t inkLevelYellow = 0;
  int16_t inkLevelCyan = 0;
  int16_t inkLevelMagenta = 0;
  int16_t inkLevelWhite12 = 0;
  int16_t inkLevelWhite34 = 0;
  AutoCleaningStatus autoCleaning;
  LastMaintained whiteInkCirculation;
  LastMaintained whiteInkRefill;
  PartsMaintenanceStatus capWiper;
  PartsMaintenanceStatus nozzleGuards;
  WiperCleanerReplacementStatus wiperCleanerForColor;
  WiperCleanerReplacementStatus wiperCleanerForWhite;
  FlushingFoamStatus flushingFoamForColor;
  FlushingFoamStatus flushingFoamForWhite;
  ParameterStatus carriageSpeedAdjustment;
  ParameterStatus vRatingSetting;
  ParameterStatus firingAdjustment;
  ParameterStatus platenRollingAdjustment;
  ParameterStatus whiteColorAlignment;

  static constexpr size_t kMinimumSize = 428;
  // Never throws; ok tells whether the record was complete.
  static RealtimeStatus From(SequenceRef<uint8_t> data, bool& ok);
};

struct RealtimeStatusEx : RealtimeStatus {
  PlatenStatus platenStatus;
  StatusJobs jobs;

  static constexpr size_t kMinimumSize = 692;  // the reserved job id may be missing
  static RealtimeStatusEx From(SequenceRef<uint8_t> data, bool& ok);
};

struct LiveStatus : RealtimeStatusEx {
  MaintainingStatus maintainingStatus;
  commands::CmykWhiteInkCartridgeStatus inkCartridgeStatus;
  std::string digits18Code;
  std::string serialNumber;
  int32_t temperature = 0;
  int32_t humidity = 0;

  static constexpr size_t kMinimumSize = 856;  // the climate values may be missing
  static LiveStatus From(SequenceRef<uint8_t> data, bool& ok);
};

void to_json(nlohmann::json& j, const RealtimeStatus& r);
void to_json(nlohmann::json& j, const RealtimeStatusEx& r);
void to_json(nlohmann::json& j, const LiveStatus& r);

}  // namespace ZtBidi

// The ZTQ510's status records: the realtime record (436 bytes, a longer
// version list, other ink and maintenance fields), the extended record
// (platen and jobs, 704 bytes) and the live record (maintaining bits,
// identification and three climate readings, 768 bytes; no cartridge block).
#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "SequenceRef.h"
#include "commands/CommandTypes.h"
#include "status/StatusHead.h"
#include "status/StatusTails.h"
#include "status/StatusWords.h"

namespace ZtBidi {

struct RealtimeStatusZtq510 : RealtimeStatusHead {
  commands::FirmwareVersion mainFirmwareVersion;
  commands::FirmwareVersionFPGA commonFpgaFirmwareVersion;
  commands::FirmwareVersion lcdFirmwareVersion;
  commands::FirmwareVersion headFirmwareVersion;
  commands::FirmwareVersion messageDataVersion;
  commands::FirmwareVersion fontDataVersion;
  commands::FirmwareVersion testPrintDataVersion;
  commands::FirmwareVersion carriageFirmwareVersion;
  commands::FirmwareVersion platenFirmwareVersion;
  int16_t inkLevelBlack = 0;
  int16_t inkLevelYellow = 0;
  int16_t inkLevelCyan = 0;
  int16_t inkLevelMagenta = 0;
  int16_t inkLevelWhite = 0;
  int16_t cleaningSolutionLevel = 0;
  AutoCleaningStatus autoCleaning;
  LastMaintained whiteInkCirculation;
  LastMaintained whiteInkRefill;
  PartsMaintenanceStatus capWiper;
  PartsMaintenanceStatus nozzleGuards;
  PartsReplacementStatus maintenanceUnitParts;
  MistFanFilterStatus mistFanFilter;
  ParameterStatus vRatingSetting;
  ParameterStatus firingAdjustment;
  ParameterStatus platenRollingAdjustment;
  ParameterStatus whiteColorAlignment;

  static constexpr size_t kMinimumSize = 436;
  // Never throws; ok tells whether the record was complete.
  static RealtimeStatusZtq510 From(SequenceRef<uint8_t> data, bool& ok);
};

struct RealtimeStatusZtq510Ex : RealtimeStatusZtq510 {
  PlatenStatus platenStatus;
  StatusJobs jobs;

  static constexpr size_t kMinimumSize = 700;  // the reserved job id may be missing
  static RealtimeStatusZtq510Ex From(SequenceRef<uint8_t> data, bool& ok);
};

struct LiveStatusZtq510 : RealtimeStatusZtq510Ex {
  LiveStatusTail live;

  static constexpr size_t kMinimumSize = 760;  // the left-side values may be missing
  static LiveStatusZtq510 From(SequenceRef<uint8_t> data, bool& ok);
};

void to_json(nlohmann::json& j, const RealtimeStatusZtq510& r);
void to_json(nlohmann::json& j, const RealtimeStatusZtq510Ex& r);
void to_json(nlohmann::json& j, const LiveStatusZtq510& r);

}  // namespace ZtBidi

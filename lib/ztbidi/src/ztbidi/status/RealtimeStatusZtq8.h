// The ZTQ8's status records: one common block (settings, errors, versions,
// ink levels, maintenance history, platen and jobs; 696 bytes) followed by
// three countdowns in the realtime record or by the live tail in the live
// record. The ZTQ8HV records reuse the block with shifted offsets.
#pragma once

#include <cstddef>
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "SequenceRef.h"
#include "commands/CommandTypes.h"
#include "status/StatusHead.h"
#include "status/StatusTails.h"
#include "status/StatusWords.h"

namespace ZtBidi {

struct RealtimeStatusZtq8Base : RealtimeStatusHead {
  commands::FirmwareVersion mainFirmwareVersion;
  commands::FirmwareVersion actuatorFirmwareVersion;
  commands::FirmwareVersion lcdFirmwareVersion;
  commands::FirmwareVersion headFirmwareVersion;
  commands::FirmwareVersion messageDataVersion;
  commands::FirmwareVersion fontDataVersion;
  commands::FirmwareVersion testPrintDataVersion;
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
  PlatenStatusZtq8 platenStatus;
  StatusJobs jobs;

  static constexpr size_t kSize = 696;
};

struct RealtimeStatusZtq8 : RealtimeStatusZtq8Base {
  StatusCountdowns countdowns;

  static constexpr size_t kMinimumSize = 704;  // the last countdown may be missing
  // Never throws; ok tells whether the record was complete.
  static RealtimeStatusZtq8 From(SequenceRef<uint8_t> data, bool& ok);
};

struct LiveStatusZtq8 : RealtimeStatusZtq8Base {
  LiveStatusTail live;

  static constexpr size_t kMinimumSize = 752;  // the left-side values may be missing
  static LiveStatusZtq8 From(SequenceRef<uint8_t> data, bool& ok);
};

namespace status {

// Where the family's common blocks differ: the fields after the six ink
// levels move by `historyShift` (further ink levels in front of them), the
// platen word and the jobs by `platenShift`.
struct Ztq8BlockLayout {
  size_t historyShift;
  size_t platenShift;
  constexpr size_t Size() const { return RealtimeStatusZtq8Base::kSize + platenShift; }
};

constexpr Ztq8BlockLayout kZtq8Block{0, 0};

// False, with nothing decoded, when the data are shorter than the block.
bool DecodeZtq8Block(const SequenceRef<uint8_t>& data, const Ztq8BlockLayout& layout, RealtimeStatusZtq8Base& out);

}  // namespace status

void to_json(nlohmann::json& j, const RealtimeStatusZtq8Base& r);
void to_json(nlohmann::json& j, const RealtimeStatusZtq8& r);
void to_json(nlohmann::json& j, const LiveStatusZtq8& r);

}  // namespace ZtBidi

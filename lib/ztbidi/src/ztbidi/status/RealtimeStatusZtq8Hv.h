// The ZTQ8HV's status records and those of the enhanced ZTQ8HV: the ZTQ8
// common block with two special-ink levels (700 bytes), and in the enhanced
// form two finishing-fluid levels and a reserved area as well (768 bytes),
// followed by the ZTQ8's countdowns or live tail.
#pragma once

#include <cstddef>
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "SequenceRef.h"
#include "status/RealtimeStatusZtq8.h"

namespace ZtBidi {

struct RealtimeStatusZtq8HvBase : RealtimeStatusZtq8Base {
  int16_t inkLevelSpecial1 = 0;
  int16_t inkLevelSpecial2 = 0;

  static constexpr size_t kSize = 700;
};

struct RealtimeStatusZtq8HvEnhanceBase : RealtimeStatusZtq8HvBase {
  int16_t inkLevelFinishingFluid1 = 0;
  int16_t inkLevelFinishingFluid2 = 0;

  static constexpr size_t kSize = 768;
};

struct RealtimeStatusZtq8Hv : RealtimeStatusZtq8HvBase {
  StatusCountdowns countdowns;

  static constexpr size_t kMinimumSize = 708;  // the last countdown may be missing
  // Never throws; ok tells whether the record was complete.
  static RealtimeStatusZtq8Hv From(SequenceRef<uint8_t> data, bool& ok);
};

struct LiveStatusZtq8Hv : RealtimeStatusZtq8HvBase {
  LiveStatusTail live;

  static constexpr size_t kMinimumSize = 756;  // the left-side values may be missing
  static LiveStatusZtq8Hv From(SequenceRef<uint8_t> data, bool& ok);
};

struct RealtimeStatusZtq8HvEnhance : RealtimeStatusZtq8HvEnhanceBase {
  StatusCountdowns countdowns;

  static constexpr size_t kMinimumSize = 776;
  static RealtimeStatusZtq8HvEnhance From(SequenceRef<uint8_t> data, bool& ok);
};

// The enhanced common block alone (fetched over the control port only).
struct RealtimeStatusZtq8HvEnhanceEx : RealtimeStatusZtq8HvEnhanceBase {
  static constexpr size_t kMinimumSize = 768;
  static RealtimeStatusZtq8HvEnhanceEx From(SequenceRef<uint8_t> data, bool& ok);
};

struct LiveStatusZtq8HvEnhance : RealtimeStatusZtq8HvEnhanceBase {
  LiveStatusTail live;

  static constexpr size_t kMinimumSize = 824;
  static LiveStatusZtq8HvEnhance From(SequenceRef<uint8_t> data, bool& ok);
};

void to_json(nlohmann::json& j, const RealtimeStatusZtq8HvBase& r);
void to_json(nlohmann::json& j, const RealtimeStatusZtq8HvEnhanceBase& r);
void to_json(nlohmann::json& j, const RealtimeStatusZtq8Hv& r);
void to_json(nlohmann::json& j, const LiveStatusZtq8Hv& r);
void to_json(nlohmann::json& j, const RealtimeStatusZtq8HvEnhance& r);
void to_json(nlohmann::json& j, const RealtimeStatusZtq8HvEnhanceEx& r);
void to_json(nlohmann::json& j, const LiveStatusZtq8HvEnhance& r);

}  // namespace ZtBidi

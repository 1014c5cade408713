// Each simulated record kind with the product's decoder for it.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/StatusRecords.h"
#include "status/RealtimeStatus.h"
#include "status/RealtimeStatusZtq510.h"
#include "status/RealtimeStatusZtq8.h"
#include "status/RealtimeStatusZtq8Hv.h"

namespace status_test {

using Decode = nlohmann::json (*)(const std::vector<uint8_t>& bytes, bool& ok);
using Complete = bool (*)(const std::vector<uint8_t>& bytes);

// Runs R::From over a view of the bytes. ok reports whether the bytes held a complete record, and
// the returned JSON is whatever R could build from them.
template <typename R>
nlohmann::json DecodeAs(const std::vector<uint8_t>& bytes, bool& ok) {
  return R::From(ZtBidi::SequenceRef<uint8_t>(bytes), ok);
}

// Discards the JSON and keeps only ok, so a caller can ask whether a byte count makes a complete
// record of type R; ok starts false before the call.
template <typename R>
bool CompleteAs(const std::vector<uint8_t>& bytes) {
  bool ok = false;
  R::From(ZtBidi::SequenceRef<uint8_t>(bytes), ok);
  return ok;
}

// One row of the table below, tying a simulator record kind to its golden file, its member count
// and the two entry points instantiated for the matching product record type.
struct Decoder {
  ztsim::StatusKind kind;
  const char* golden;  // file name of the golden JSON
  size_t members;      // members of the record's JSON object
  Decode decode;
  Complete complete;
};

// Built once on first call as a function-local static and returned by reference. It has thirteen
// rows, each pairing a StatusKind with its product type, e.g. Ztq8HvLive with LiveStatusZtq8Hv.
// There is no Ztq8 extended row.
inline const std::vector<Decoder>& Decoders() {
  using K = ztsim::StatusKind;
  using namespace ZtBidi;
  static const std::vector<Decoder> d = {
      {K::Realtime, "realtime.json", 55, DecodeAs<RealtimeStatus>, CompleteAs<RealtimeStatus>},
      {K::RealtimeEx, "realtime_ex.json", 58, DecodeAs<RealtimeStatusEx>, CompleteAs<RealtimeStatusEx>},
      {K::Live, "live.json", 64, DecodeAs<LiveStatus>, CompleteAs<LiveStatus>},
      {K::Ztq510Realtime, "ztq510_realtime.json", 54, DecodeAs<RealtimeStatusZtq510>, CompleteAs<RealtimeStatusZtq510>},
      {K::Ztq510RealtimeEx, "ztq510_realtime_ex.json", 57, DecodeAs<RealtimeStatusZtq510Ex>, CompleteAs<RealtimeStatusZtq510Ex>},
      {K::Ztq510Live, "ztq510_live.json", 63, DecodeAs<LiveStatusZtq510>, CompleteAs<LiveStatusZtq510>},
      {K::Ztq8Realtime, "ztq8_realtime.json", 58, DecodeAs<RealtimeStatusZtq8>, CompleteAs<RealtimeStatusZtq8>},
      {K::Ztq8Live, "ztq8_live.json", 61, DecodeAs<LiveStatusZtq8>, CompleteAs<LiveStatusZtq8>},
      {K::Ztq8HvRealtime, "ztq8hv_realtime.json", 60, DecodeAs<RealtimeStatusZtq8Hv>, CompleteAs<RealtimeStatusZtq8Hv>},
      {K::Ztq8HvLive, "ztq8hv_live.json", 63, DecodeAs<LiveStatusZtq8Hv>, CompleteAs<LiveStatusZtq8Hv>},
      {K::Ztq8HvEnhanceRealtime, "ztq8hv_enhance_realtime.json", 62, DecodeAs<RealtimeStatusZtq8HvEnhance>, CompleteAs<RealtimeStatusZtq8HvEnhance>},
      {K::Ztq8HvEnhanceEx, "ztq8hv_enhance_ex.json", 59, DecodeAs<RealtimeStatusZtq8HvEnhanceEx>, CompleteAs<RealtimeStatusZtq8HvEnhanceEx>},
      {K::Ztq8HvEnhanceLive, "ztq8hv_enhance_live.json", 65, DecodeAs<LiveStatusZtq8HvEnhance>, CompleteAs<LiveStatusZtq8HvEnhance>},
  };
  return d;
}

}  // namespace status_test

/*
 * Decodes the ZTQ8HV and enhanced ZTQ8HV status records by running the shared ZTQ8 block decoder
 * with shifted layouts and then reading the extra ink levels that decoder skips. The plain block
 * carries two special-ink levels at 352 and 354. The enhanced block adds two finishing-fluid
 * levels at 356 and 358. The countdown and live records read their tail from kSize, while the
 * enhanced Ex record stops after the block. The to_json overloads add the extra levels after the
 * ZTQ8 base keys and then merge each tail.
 */
#include "status/RealtimeStatusZtq8Hv.h"

#include <nlohmann/json.hpp>

#include "status/StatusFields.h"

namespace ZtBidi {

namespace {

using namespace status;

// Two special-ink levels push the history by 4; the enhanced block adds two
// finishing-fluid levels (history by 8) and 64 reserved bytes before the platen.
constexpr Ztq8BlockLayout kHvBlock{4, 4};
// Size() gives 696 + 72 = 768 bytes for the enhanced block, against 696 + 4 = 700 for the plain
// one.
constexpr Ztq8BlockLayout kHvEnhanceBlock{8, 72};
// A layout whose size differs from the record's kSize fails the build, so the tail offsets and the
// block length stay in step.
static_assert(kHvBlock.Size() == RealtimeStatusZtq8HvBase::kSize, "ZTQ8HV block");
static_assert(kHvEnhanceBlock.Size() == RealtimeStatusZtq8HvEnhanceBase::kSize, "enhanced block");

bool ParseRealtimeStatusZtq8HvBaseData(const SequenceRef<uint8_t>& d, RealtimeStatusZtq8HvBase& out) {
  if (!DecodeZtq8Block(d, kHvBlock, out)) return false;
  // These are read after the block decoder, which skips bytes 352 to 355 because its shifted
  // history starts at 356.
  out.inkLevelSpecial1 = I16(d, 352);
  out.inkLevelSpecial2 = I16(d, 354);
  return true;
}

bool ParseRealtimeStatusZtq8HvEnhanceBaseData(const SequenceRef<uint8_t>& d, RealtimeStatusZtq8HvEnhanceBase& out) {
  if (!DecodeZtq8Block(d, kHvEnhanceBlock, out)) return false;
  out.inkLevelSpecial1 = I16(d, 352);
  out.inkLevelSpecial2 = I16(d, 354);
  out.inkLevelFinishingFluid1 = I16(d, 356);
  out.inkLevelFinishingFluid2 = I16(d, 358);
  return true;
}

}  // namespace

RealtimeStatusZtq8Hv RealtimeStatusZtq8Hv::From(SequenceRef<uint8_t> data, bool& ok) {
  RealtimeStatusZtq8Hv r;
  // The countdowns are read only when the block decoded, starting at the record's kSize.
  ok = ParseRealtimeStatusZtq8HvBaseData(data, r) && DecodeCountdowns(data, kSize, r.countdowns);
  return r;
}

LiveStatusZtq8Hv LiveStatusZtq8Hv::From(SequenceRef<uint8_t> data, bool& ok) {
  LiveStatusZtq8Hv r;
  ok = ParseRealtimeStatusZtq8HvBaseData(data, r) && DecodeLiveTail(data, kSize, r.live);
  return r;
}

RealtimeStatusZtq8HvEnhance RealtimeStatusZtq8HvEnhance::From(SequenceRef<uint8_t> data, bool& ok) {
  RealtimeStatusZtq8HvEnhance r;
  ok = ParseRealtimeStatusZtq8HvEnhanceBaseData(data, r) && DecodeCountdowns(data, kSize, r.countdowns);
  return r;
}

RealtimeStatusZtq8HvEnhanceEx RealtimeStatusZtq8HvEnhanceEx::From(SequenceRef<uint8_t> data, bool& ok) {
  RealtimeStatusZtq8HvEnhanceEx r;
  // Only the block is decoded; this record reads no tail.
  ok = ParseRealtimeStatusZtq8HvEnhanceBaseData(data, r);
  return r;
}

LiveStatusZtq8HvEnhance LiveStatusZtq8HvEnhance::From(SequenceRef<uint8_t> data, bool& ok) {
  LiveStatusZtq8HvEnhance r;
  ok = ParseRealtimeStatusZtq8HvEnhanceBaseData(data, r) && DecodeLiveTail(data, kSize, r.live);
  return r;
}

void to_json(nlohmann::json& j, const RealtimeStatusZtq8HvBase& r) {
  to_json(j, static_cast<const RealtimeStatusZtq8Base&>(r));
  j["ink_level_special1"] = r.inkLevelSpecial1;
  j["ink_level_special2"] = r.inkLevelSpecial2;
}

void to_json(nlohmann::json& j, const RealtimeStatusZtq8HvEnhanceBase& r) {
  to_json(j, static_cast<const RealtimeStatusZtq8HvBase&>(r));
  j["ink_level_finishing_fluid1"] = r.inkLevelFinishingFluid1;
  j["ink_level_finishing_fluid2"] = r.inkLevelFinishingFluid2;
}

void to_json(nlohmann::json& j, const RealtimeStatusZtq8Hv& r) {
  to_json(j, static_cast<const RealtimeStatusZtq8HvBase&>(r));
  j.merge_patch(r.countdowns);
}

void to_json(nlohmann::json& j, const LiveStatusZtq8Hv& r) {
  to_json(j, static_cast<const RealtimeStatusZtq8HvBase&>(r));
  j.merge_patch(r.live);
}

void to_json(nlohmann::json& j, const RealtimeStatusZtq8HvEnhance& r) {
  to_json(j, static_cast<const RealtimeStatusZtq8HvEnhanceBase&>(r));
  j.merge_patch(r.countdowns);
}

void to_json(nlohmann::json& j, const RealtimeStatusZtq8HvEnhanceEx& r) {
  // Writes the enhanced base keys only; there is no tail to merge.
  to_json(j, static_cast<const RealtimeStatusZtq8HvEnhanceBase&>(r));
}

void to_json(nlohmann::json& j, const LiveStatusZtq8HvEnhance& r) {
  to_json(j, static_cast<const RealtimeStatusZtq8HvEnhanceBase&>(r));
  j.merge_patch(r.live);
}

}  // namespace ZtBidi

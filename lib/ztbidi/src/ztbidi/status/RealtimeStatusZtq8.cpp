/*
 * Decodes the common block shared by the ZTQ8 family and the two ZTQ8 records built on it, and
 * writes them as JSON. DecodeZtq8Block reads fixed offsets up to the six ink levels. It then adds
 * layout.historyShift to the maintenance-history offsets and layout.platenShift to the platen and
 * job offsets, which lets the ZTQ8HV records reuse it. The realtime record follows the block with
 * countdowns and the live record with the live tail, both from byte 696. The Base to_json writes
 * every block key, and each record's overload then merges its tail's keys.
 */
#include "status/RealtimeStatusZtq8.h"

#include <nlohmann/json.hpp>

#include "status/StatusFields.h"

namespace ZtBidi {

namespace status {

bool DecodeZtq8Block(const SequenceRef<uint8_t>& d, const Ztq8BlockLayout& layout, RealtimeStatusZtq8Base& out) {
  // Size() is 696 plus platenShift, the end of the reserved job's value. The history fields need
  // no check of their own because they end at h + 428 and the layouts used keep h no larger than
  // the platen shift.
  if (d.size() < layout.Size()) return false;
  DecodeStatusHead(d, out);
  out.mainFirmwareVersion = Version(d, 312);
  out.actuatorFirmwareVersion = Version(d, 316);
  out.lcdFirmwareVersion = Version(d, 320);
  out.headFirmwareVersion = Version(d, 324);
  out.messageDataVersion = Version(d, 328);
  out.fontDataVersion = Version(d, 332);
  out.testPrintDataVersion = Version(d, 336);
  out.inkLevelBlack = I16(d, 340);
  out.inkLevelYellow = I16(d, 342);
  out.inkLevelCyan = I16(d, 344);
  out.inkLevelMagenta = I16(d, 346);
  out.inkLevelWhite = I16(d, 348);
  out.cleaningSolutionLevel = I16(d, 350);
  // Example: with historyShift 8 the auto-cleaning count moves from 352 to 360 and the
  // white-colour alignment time from 424 to 432.
  const size_t h = layout.historyShift;
  // The auto-cleaning pair comes count first, the other pairs time first.
  out.autoCleaning = {U32(d, h + 352), Time(d, h + 356)};
  out.whiteInkCirculation = {Time(d, h + 360)};
  out.whiteInkRefill = {Time(d, h + 364)};
  out.capWiper = {U32(d, h + 372), Time(d, h + 368)};
  out.nozzleGuards = {U32(d, h + 380), Time(d, h + 376)};
  out.maintenanceUnitParts = {U32(d, h + 388), Time(d, h + 384)};
  // Eight bytes before and after the mist-fan count carry nothing the host reads.
  out.mistFanFilter = {U32(d, h + 400)};
  out.vRatingSetting = {Time(d, h + 412)};
  out.firingAdjustment = {Time(d, h + 416)};
  out.platenRollingAdjustment = {Time(d, h + 420)};
  out.whiteColorAlignment = {Time(d, h + 424)};
  const size_t p = layout.platenShift;
  // The platen word goes through the ZTQ8 parser, not the base layout's.
  out.platenStatus = ParsePlatenStatusZtq8(U32(d, p + 428));
  // Each job is a 128-byte text followed by a 32-bit value; with platenShift 72 the current job's
  // text starts at 504 and the reserved job's value ends at 768.
  out.jobs.currentJob = {Text(d, p + 432, 128), U32(d, p + 560)};
  out.jobs.reservedJob = {Text(d, p + 564, 128), U32(d, p + 692)};
  return true;
}

}  // namespace status

RealtimeStatusZtq8 RealtimeStatusZtq8::From(SequenceRef<uint8_t> data, bool& ok) {
  RealtimeStatusZtq8 r;
  ok = status::DecodeZtq8Block(data, status::kZtq8Block, r) &&
       status::DecodeCountdowns(data, RealtimeStatusZtq8Base::kSize, r.countdowns);
  return r;
}

LiveStatusZtq8 LiveStatusZtq8::From(SequenceRef<uint8_t> data, bool& ok) {
  LiveStatusZtq8 r;
  ok = status::DecodeZtq8Block(data, status::kZtq8Block, r) &&
       status::DecodeLiveTail(data, RealtimeStatusZtq8Base::kSize, r.live);
  return r;
}

void to_json(nlohmann::json& j, const RealtimeStatusZtq8Base& r) {
  to_json(j, static_cast<const RealtimeStatusHead&>(r));
  j["main_firmware_version"] = r.mainFirmwareVersion;
  j["actuator_firmware_version"] = r.actuatorFirmwareVersion;
  j["lcd_firmware_version"] = r.lcdFirmwareVersion;
  j["head_firmware_version"] = r.headFirmwareVersion;
  j["message_data_version"] = r.messageDataVersion;
  j["font_data_version"] = r.fontDataVersion;
  j["test_print_data_version"] = r.testPrintDataVersion;
  j["ink_level_black"] = r.inkLevelBlack;
  j["ink_level_yellow"] = r.inkLevelYellow;
  j["ink_level_cyan"] = r.inkLevelCyan;
  j["ink_level_magenta"] = r.inkLevelMagenta;
  j["ink_level_white"] = r.inkLevelWhite;
  j["cleaning_solution_level"] = r.cleaningSolutionLevel;
  j["auto_cleaning"] = r.autoCleaning;
  j["white_ink_circulation"] = r.whiteInkCirculation;
  j["white_ink_refill"] = r.whiteInkRefill;
  j["cap_wiper"] = r.capWiper;
  j["nozzle_guards"] = r.nozzleGuards;
  j["maintenance_unit_parts"] = r.maintenanceUnitParts;
  j["mist_fan_filter"] = r.mistFanFilter;
  j["v_rating_setting"] = r.vRatingSetting;
  j["firing_adjustment"] = r.firingAdjustment;
  j["platen_rolling_adjustment"] = r.platenRollingAdjustment;
  j["white_color_alignment"] = r.whiteColorAlignment;
  j["platen_status"] = r.platenStatus;
  j["current_job"] = r.jobs.currentJob;
  j["reserved_job"] = r.jobs.reservedJob;
}

void to_json(nlohmann::json& j, const RealtimeStatusZtq8& r) {
  to_json(j, static_cast<const RealtimeStatusZtq8Base&>(r));
  // The countdown keys are merged at the top level beside the block keys.
  j.merge_patch(r.countdowns);
}

void to_json(nlohmann::json& j, const LiveStatusZtq8& r) {
  to_json(j, static_cast<const RealtimeStatusZtq8Base&>(r));
  j.merge_patch(r.live);
}

}  // namespace ZtBidi

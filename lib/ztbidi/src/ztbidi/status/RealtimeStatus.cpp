/*
 * Decodes the base status layout into three nested records and writes them as JSON. The realtime
 * parser fills the shared head and the fields up to byte 428. The extended record reruns it and
 * then reads the platen and jobs from 428. The live record runs both and then reads the
 * maintaining word, cartridge block, identification texts and climate values, stopping at the
 * first field the reply does not hold. Each From returns whatever it decoded and reports
 * completeness through ok; the to_json overloads nest the same way, each writing its base's keys
 * first.
 */
#include "status/RealtimeStatus.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "status/StatusFields.h"

namespace ZtBidi {

namespace {

using namespace status;

bool ParseRealtimeStatusData(const SequenceRef<uint8_t>& d, RealtimeStatus& out) {
  // Under 428 bytes not even the head is decoded, so the record keeps its defaults.
  if (d.size() < RealtimeStatus::kMinimumSize) return false;
  DecodeStatusHead(d, out);
  out.mainFirmwareVersion = Version(d, 312);
  out.maintenanceFirmwareVersion = Version(d, 316);
  out.lcdFirmwareVersion = Version(d, 320);
  out.headFirmwareVersion = Version(d, 324);
  out.messageDataVersion = Version(d, 328);
  out.fontDataVersion = Version(d, 332);
  out.testPrintDataVersion = Version(d, 336);
  out.inkLevelBlack = I16(d, 340);
  out.inkLevelYellow = I16(d, 342);
  out.inkLevelCyan = I16(d, 344);
  out.inkLevelMagenta = I16(d, 346);
  out.inkLevelWhite12 = I16(d, 348);
  out.inkLevelWhite34 = I16(d, 350);
  // The auto-cleaning pair comes count first, the other pairs time first.
  out.autoCleaning = {U32(d, 352), Time(d, 356)};
  out.whiteInkCirculation = {Time(d, 360)};
  out.whiteInkRefill = {Time(d, 364)};
  out.capWiper = {U32(d, 372), Time(d, 368)};
  out.nozzleGuards = {U32(d, 380), Time(d, 376)};
  out.wiperCleanerForColor = {U32(d, 388), Time(d, 384)};
  out.wiperCleanerForWhite = {U32(d, 396), Time(d, 392)};
  out.flushingFoamForColor = {U32(d, 400)};
  out.flushingFoamForWhite = {U32(d, 404)};
  out.carriageSpeedAdjustment = {Time(d, 408)};
  out.vRatingSetting = {Time(d, 412)};
  out.firingAdjustment = {Time(d, 416)};
  out.platenRollingAdjustment = {Time(d, 420)};
  out.whiteColorAlignment = {Time(d, 424)};
  return true;
}

bool ParseRealtimeStatusDataEx(const SequenceRef<uint8_t>& d, RealtimeStatusEx& out) {
  // Only the realtime minimum is checked here; whether the bytes from 428 on are present is left
  // to DecodePlatenAndJobs, whose result is returned as is.
  if (d.size() < RealtimeStatus::kMinimumSize) return false;
  return DecodePlatenAndJobs(d, 428, out.platenStatus, out.jobs);
}

}  // namespace

RealtimeStatus RealtimeStatus::From(SequenceRef<uint8_t> data, bool& ok) {
  RealtimeStatus r;
  ok = ParseRealtimeStatusData(data, r);
  return r;
}

RealtimeStatusEx RealtimeStatusEx::From(SequenceRef<uint8_t> data, bool& ok) {
  RealtimeStatusEx r;
  // The && stops after a failed realtime parse, so the extension is never read from a short reply.
  ok = ParseRealtimeStatusData(data, r) && ParseRealtimeStatusDataEx(data, r);
  return r;
}

LiveStatus LiveStatus::From(SequenceRef<uint8_t> d, bool& ok) {
  LiveStatus r;
  ok = ParseRealtimeStatusData(d, r) && ParseRealtimeStatusDataEx(d, r);
  if (!ok) return r;
  // ok goes back to false so that every early return below reports an incomplete record, while the
  // fields decoded so far are kept.
  ok = false;
  // Each Holds test gates the fields at its offset; once one fails, the later fields keep their
  // defaults.
  if (!Holds(d, 696, 0)) return r;
  r.maintainingStatus = ParseMaintainingStatus(U64(d, 696));
  if (!Holds(d, 696, 8)) return r;
  // Each entry is bounded by the end of the block or of the reply, whichever comes first.
  const size_t blockEnd = std::min<size_t>(d.size(), 704 + commands::kInkCartridgeBlockSize);
  r.inkCartridgeStatus = commands::ParseInkCartridgeBlock(d.data() + 704, d.data() + blockEnd);
  if (!Holds(d, 824, 0)) return r;
  // A 20-byte text at 824 and a 12-byte text at 844, then two signed 32-bit values at 856 and 860.
  r.digits18Code = Text(d, 824, 20);
  if (!Holds(d, 844, 0)) return r;
  r.serialNumber = Text(d, 844, 12);
  if (!Holds(d, 856, 0)) return r;
  r.temperature = I32(d, 856);
  r.humidity = I32(d, 860);
  ok = true;
  return r;
}

void to_json(nlohmann::json& j, const RealtimeStatus& r) {
  // Base keys come first; the derived overloads then add or replace keys through merge_patch.
  to_json(j, static_cast<const RealtimeStatusHead&>(r));
  j["main_firmware_version"] = r.mainFirmwareVersion;
  j["maintenance_firmware_version"] = r.maintenanceFirmwareVersion;
  j["lcd_firmware_version"] = r.lcdFirmwareVersion;
  j["head_firmware_version"] = r.headFirmwareVersion;
  j["message_data_version"] = r.messageDataVersion;
  j["font_data_version"] = r.fontDataVersion;
  j["test_print_data_version"] = r.testPrintDataVersion;
  j["ink_level_black"] = r.inkLevelBlack;
  j["ink_level_yellow"] = r.inkLevelYellow;
  j["ink_level_cyan"] = r.inkLevelCyan;
  j["ink_level_magenta"] = r.inkLevelMagenta;
  j["ink_level_white_12"] = r.inkLevelWhite12;
  j["ink_level_white_34"] = r.inkLevelWhite34;
  j["auto_cleaning"] = r.autoCleaning;
  j["white_ink_circulation"] = r.whiteInkCirculation;
  j["white_ink_refill"] = r.whiteInkRefill;
  j["cap_wiper"] = r.capWiper;
  j["nozzle_guards"] = r.nozzleGuards;
  j["wiper_cleaner_for_color"] = r.wiperCleanerForColor;
  j["wiper_cleaner_for_white"] = r.wiperCleanerForWhite;
  j["flushing_foam_for_color"] = r.flushingFoamForColor;
  j["flushing_foam_for_white"] = r.flushingFoamForWhite;
  j["carriage_speed_adjustment"] = r.carriageSpeedAdjustment;
  j["v_rating_setting"] = r.vRatingSetting;
  j["firing_adjustment"] = r.firingAdjustment;
  j["platen_rolling_adjustment"] = r.platenRollingAdjustment;
  j["white_color_alignment"] = r.whiteColorAlignment;
}

void to_json(nlohmann::json& j, const RealtimeStatusEx& r) {
  to_json(j, static_cast<const RealtimeStatus&>(r));
  // The jobs object itself becomes the patch, so its keys and platen_status land at the top level
  // beside the realtime keys.
  nlohmann::json ext = r.jobs;
  ext["platen_status"] = r.platenStatus;
  j.merge_patch(ext);
}

void to_json(nlohmann::json& j, const LiveStatus& r) {
  to_json(j, static_cast<const RealtimeStatusEx&>(r));
  // A merge patch adds these six keys at the top level, replacing any of the same name already
  // written.
  j.merge_patch({{"maintaining_status", r.maintainingStatus},
                 {"ink_cartridge_status", r.inkCartridgeStatus},
                 {"digits_18_code", r.digits18Code},
                 {"serial_number", r.serialNumber},
                 {"temperature", r.temperature},
                 {"humidity", r.humidity}});
}

}  // namespace ZtBidi

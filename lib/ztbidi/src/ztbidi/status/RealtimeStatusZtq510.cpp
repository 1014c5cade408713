/*
 * Decodes the ZTQ510's three nested status records and writes them as JSON, following the base
 * layout's pattern with this model's offsets. The realtime parser fills the head and the fields up
 * to byte 436. The extended record adds the platen and jobs from 436, and the live record hands
 * the bytes from 704 to the shared live-tail decoder. Each From sets ok only when every stage
 * succeeded and returns the partly filled record otherwise. The to_json overloads build on one
 * another the same way, and the live one merges the tail's keys at the top level.
 */
#include "status/RealtimeStatusZtq510.h"

#include <nlohmann/json.hpp>

#include "status/StatusFields.h"

namespace ZtBidi {

namespace {

using namespace status;

bool ParseRealtimeStatusZtq510Data(const SequenceRef<uint8_t>& d, RealtimeStatusZtq510& out) {
  // Under 436 bytes nothing is decoded, and the record keeps its defaults.
  if (d.size() < RealtimeStatusZtq510::kMinimumSize) return false;
  DecodeStatusHead(d, out);
  out.mainFirmwareVersion = Version(d, 312);
  // Only slot 316 uses the FPGA version form; in the base layout the maintenance firmware version
  // sits there.
  out.commonFpgaFirmwareVersion = FpgaVersion(d, 316);
  out.lcdFirmwareVersion = Version(d, 320);
  out.headFirmwareVersion = Version(d, 324);
  out.messageDataVersion = Version(d, 328);
  out.fontDataVersion = Version(d, 332);
  out.testPrintDataVersion = Version(d, 336);
  out.carriageFirmwareVersion = Version(d, 340);
  out.platenFirmwareVersion = Version(d, 344);
  // The ink levels start at 348, eight bytes later than in the base layout, because the carriage
  // and platen versions come first; a cleaning-solution level takes the place of the second white
  // level.
  out.inkLevelBlack = I16(d, 348);
  out.inkLevelYellow = I16(d, 350);
  out.inkLevelCyan = I16(d, 352);
  out.inkLevelMagenta = I16(d, 354);
  out.inkLevelWhite = I16(d, 356);
  out.cleaningSolutionLevel = I16(d, 358);
  // The auto-cleaning pair comes count first, the other pairs time first.
  out.autoCleaning = {U32(d, 360), Time(d, 364)};
  out.whiteInkCirculation = {Time(d, 368)};
  out.whiteInkRefill = {Time(d, 372)};
  out.capWiper = {U32(d, 380), Time(d, 376)};
  out.nozzleGuards = {U32(d, 388), Time(d, 384)};
  out.maintenanceUnitParts = {U32(d, 396), Time(d, 392)};
  // Bytes 400 to 407 and 412 to 419 carry nothing the host reads.
  out.mistFanFilter = {U32(d, 408)};
  out.vRatingSetting = {Time(d, 420)};
  out.firingAdjustment = {Time(d, 424)};
  out.platenRollingAdjustment = {Time(d, 428)};
  out.whiteColorAlignment = {Time(d, 432)};
  return true;
}

bool ParseRealtimeStatusZtq510DataEx(const SequenceRef<uint8_t>& d, RealtimeStatusZtq510Ex& out) {
  // Only the realtime minimum is checked; whether the bytes from 436 on are present is decided by
  // DecodePlatenAndJobs.
  if (d.size() < RealtimeStatusZtq510::kMinimumSize) return false;
  return DecodePlatenAndJobs(d, 436, out.platenStatus, out.jobs);
}

}  // namespace

RealtimeStatusZtq510 RealtimeStatusZtq510::From(SequenceRef<uint8_t> data, bool& ok) {
  RealtimeStatusZtq510 r;
  ok = ParseRealtimeStatusZtq510Data(data, r);
  return r;
}

RealtimeStatusZtq510Ex RealtimeStatusZtq510Ex::From(SequenceRef<uint8_t> data, bool& ok) {
  RealtimeStatusZtq510Ex r;
  ok = ParseRealtimeStatusZtq510Data(data, r) && ParseRealtimeStatusZtq510DataEx(data, r);
  return r;
}

LiveStatusZtq510 LiveStatusZtq510::From(SequenceRef<uint8_t> data, bool& ok) {
  LiveStatusZtq510 r;
  // The conditions run left to right and stop at the first failure, so the tail decoder runs only
  // after the extended parse succeeded and Holds accepted offset 704.
  ok = ParseRealtimeStatusZtq510Data(data, r) && ParseRealtimeStatusZtq510DataEx(data, r) && Holds(data, 704, 0) &&
       DecodeLiveTail(data, 704, r.live);
  return r;
}

void to_json(nlohmann::json& j, const RealtimeStatusZtq510& r) {
  to_json(j, static_cast<const RealtimeStatusHead&>(r));
  j["main_firmware_version"] = r.mainFirmwareVersion;
  j["common_fpga_firmware_version"] = r.commonFpgaFirmwareVersion;
  j["lcd_firmware_version"] = r.lcdFirmwareVersion;
  j["head_firmware_version"] = r.headFirmwareVersion;
  j["message_data_version"] = r.messageDataVersion;
  j["font_data_version"] = r.fontDataVersion;
  j["test_print_data_version"] = r.testPrintDataVersion;
  j["carriage_firmware_version"] = r.carriageFirmwareVersion;
  j["platen_firmware_version"] = r.platenFirmwareVersion;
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
}

void to_json(nlohmann::json& j, const RealtimeStatusZtq510Ex& r) {
  to_json(j, static_cast<const RealtimeStatusZtq510&>(r));
  nlohmann::json ext = r.jobs;
  ext["platen_status"] = r.platenStatus;
  j.merge_patch(ext);
}

void to_json(nlohmann::json& j, const LiveStatusZtq510& r) {
  to_json(j, static_cast<const RealtimeStatusZtq510Ex&>(r));
  // The tail's keys are merged at the top level and overwrite any key of the same name.
  j.merge_patch(r.live);
}

}  // namespace ZtBidi

/*
 * Fills the common front of a realtime status record from a reply and writes it back out as JSON.
 * DecodeStatusHead reads every field at a fixed offset through the bounded readers, so a reply
 * that ends early leaves the later fields at 0, empty or all zero instead of reading past its end.
 * to_json then writes one snake_case key per field, in record order.
 */
#include "status/StatusHead.h"

#include <nlohmann/json.hpp>

#include "status/StatusFields.h"

namespace ZtBidi {

namespace status {

// Bytes 0 to 3 are skipped. The six error lists sit 40 bytes apart with 20 codes each (8 + 6 × 40
// = 248). The one-byte settings fill 248 to 263, and the count at 308 ends the head at 312 bytes.
void DecodeStatusHead(const SequenceRef<uint8_t>& d, RealtimeStatusHead& out) {
  // Only bits 0 to 6 of this word become flags; any higher bits are dropped.
  out.printerStatus = ParsePrinterStatus(U32(d, 4));
  out.errorsFatal = Codes(d, 8);
  out.errorsFatal2 = Codes(d, 48);
  out.errorsUsual = Codes(d, 88);
  out.errorsWaitOk = Codes(d, 128);
  out.errorsWaitOk2 = Codes(d, 168);
  out.warnings = Codes(d, 208);
  // The byte is cast straight to the enumeration, so a value with no name (5 for the direction,
  // say) is kept as it is and is later written as null.
  out.printDirection = PrintDirection(U8(d, 248));
  out.backlight = U8(d, 249);
  out.screenTimeout = ScreenTimeout(U8(d, 250));
  out.menuTimeout = MenuTimeout(U8(d, 251));
  out.speakerVolume = U8(d, 252);
  out.temperatureIn = TemperatureUnit(U8(d, 253));
  out.lowTemperatureModeEnabled = Flag(d, 254);
  out.autoCleaningSetting = U8(d, 255);
  out.autoCleaningStartTiming = AutoCleaningStartTiming(U8(d, 256));
  out.flushingInterval = U8(d, 257);
  out.flushingVolume = U8(d, 258);
  out.autoJobDeleteEnabled = Flag(d, 259);
  out.receivingPrintEnabled = Flag(d, 260);
  out.printButtonEnabled = Flag(d, 261);
  out.menuOperationLocked = Flag(d, 262);
  out.dhcpEnabled = Flag(d, 263);
  out.hostname = Text(d, 264, 32);
  out.ipAddress = Address(d, 296);
  out.subnetMask = Address(d, 300);
  out.defaultGateway = Address(d, 304);
  out.totalPrints = U32(d, 308);
}

}  // namespace status

// Each enumeration field goes through its own to_json, which leaves its fresh value null when the
// byte has no word, so the key is present but null.
void to_json(nlohmann::json& j, const RealtimeStatusHead& r) {
  j = nlohmann::json::object();
  j["printer_status"] = r.printerStatus;
  j["errors_fatal"] = r.errorsFatal;
  j["errors_fatal_2"] = r.errorsFatal2;
  j["errors_usual"] = r.errorsUsual;
  j["errors_wait_ok"] = r.errorsWaitOk;
  j["errors_wait_ok_2"] = r.errorsWaitOk2;
  j["warnings"] = r.warnings;
  j["print_direction"] = r.printDirection;
  j["backlight"] = r.backlight;
  j["screen_timeout"] = r.screenTimeout;
  j["menu_timeout"] = r.menuTimeout;
  j["speaker_volume"] = r.speakerVolume;
  j["temperature_in"] = r.temperatureIn;
  j["low_temperature_mode_enabled"] = r.lowTemperatureModeEnabled;
  j["auto_cleaning_setting"] = r.autoCleaningSetting;
  j["auto_cleaning_start_timing"] = r.autoCleaningStartTiming;
  j["flushing_interval"] = r.flushingInterval;
  j["flushing_volume"] = r.flushingVolume;
  j["auto_job_delete_enabled"] = r.autoJobDeleteEnabled;
  j["receiving_print_enabled"] = r.receivingPrintEnabled;
  j["print_button_enabled"] = r.printButtonEnabled;
  j["menu_operation_locked"] = r.menuOperationLocked;
  j["dhcp_enabled"] = r.dhcpEnabled;
  j["hostname"] = r.hostname;
  j["ip_address"] = r.ipAddress;
  j["subnet_mask"] = r.subnetMask;
  j["default_gateway"] = r.defaultGateway;
  j["total_prints"] = r.totalPrints;
}

}  // namespace ZtBidi

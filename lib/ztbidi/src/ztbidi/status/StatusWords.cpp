/*
 * Turns raw status words and one-byte settings into named flags and JSON. The Parse functions pick
 * single bits out of a word. The enumeration to_json overloads look the byte up in a small table
 * of words, and the record overloads each build one object with snake_case keys. No function here
 * keeps state between calls.
 */
#include "status/StatusWords.h"

#include <nlohmann/json.hpp>

namespace ZtBidi {

namespace {

// Counts from the least significant bit; bit must stay below 64, since a larger shift of a 64-bit
// value is undefined.
bool Bit(uint64_t word, unsigned bit) { return (word >> bit) & 1u; }

// The word of an enumeration value, or null for a value the table lacks.
struct EnumWord {
  uint8_t value;
  const char* word;
};

// A linear search in which the first matching row wins. When no row matches, j is left as it came
// in, which is null for a value being converted on its own.
template <size_t N>
void WordOf(nlohmann::json& j, uint8_t value, const EnumWord (&table)[N]) {
  for (const auto& row : table)
    if (row.value == value) {
      j = row.word;
      return;
    }
}

// Only the listed bytes have words; a direction byte of 1, for example, matches no row and comes
// out as null.
constexpr EnumWord kPrintDirection[] = {{0, "bidirectional"}, {2, "unidirectional"}, {6, "auto"}};
constexpr EnumWord kScreenTimeout[] = {
    {0, "none"}, {1, "after_5_minutes"}, {2, "after_10_minutes"}, {3, "after_15_minutes"}, {4, "after_30_minutes"}};
constexpr EnumWord kMenuTimeout[] = {{0, "after_a_minute"}, {1, "after_3_minutes"}, {2, "after_5_minutes"}};
constexpr EnumWord kTemperatureUnit[] = {{0, "fahrenheit"}, {1, "celsius"}};
constexpr EnumWord kAutoCleaningStartTiming[] = {{0, "conduct_before_printing"}, {1, "conduct_after_printing"}};

}  // namespace

// Bits 0 to 6 fill the flags in declaration order, so 0x24 (bits 2 and 5) gives ready and error.
PrinterStatus ParsePrinterStatus(uint32_t w) {
  return PrinterStatus{Bit(w, 0), Bit(w, 1), Bit(w, 2), Bit(w, 3), Bit(w, 4), Bit(w, 5), Bit(w, 6)};
}

// stopping is not a bit; it is true only when the whole word is 0. Bits 0 to 4 fill the other five
// flags, so 0x04 gives loading alone. A word with only bits above 4 set, such as 0x20, leaves
// every flag false.
PlatenStatus ParsePlatenStatus(uint32_t w) {
  return PlatenStatus{w == 0, Bit(w, 0), Bit(w, 1), Bit(w, 2), Bit(w, 3), Bit(w, 4)};
}

// Only bits 1, 2, 3 and 7 are read. 0x84 gives loading and stoppingAtUnloadPosition, and bits 0
// and 4 to 6 have no effect.
PlatenStatusZtq8 ParsePlatenStatusZtq8(uint32_t w) {
  return PlatenStatusZtq8{Bit(w, 1), Bit(w, 2), Bit(w, 3), Bit(w, 7)};
}

// underMaintenance is true for any nonzero word, even one whose set bits all lie above 5. Bits 0
// to 5 fill the remaining six flags in declaration order.
MaintainingStatus ParseMaintainingStatus(uint64_t w) {
  return MaintainingStatus{w != 0, Bit(w, 0), Bit(w, 1), Bit(w, 2), Bit(w, 3), Bit(w, 4), Bit(w, 5)};
}

void to_json(nlohmann::json& j, const PrinterStatus& v) {
  j = {{"initialized", v.initialized},
       {"standby", v.standby},
       {"ready", v.ready},
       {"printing", v.printing},
       {"menu_active", v.menuActive},
       {"error", v.error},
       {"platen_operation_completed", v.platenOperationCompleted}};
}

void to_json(nlohmann::json& j, const PlatenStatus& v) {
  j = {{"stopping", v.stopping}, {"operating", v.operating}, {"line_feeding", v.lineFeeding},
       {"loading", v.loading},   {"unloading", v.unloading}, {"settling", v.settling}};
}

void to_json(nlohmann::json& j, const PlatenStatusZtq8& v) {
  j = {{"line_feeding", v.lineFeeding},
       {"loading", v.loading},
       {"unloading", v.unloading},
       {"stopping_at_unload_position", v.stoppingAtUnloadPosition}};
}

void to_json(nlohmann::json& j, const MaintainingStatus& v) {
  j = {{"under_maintenance", v.underMaintenance},
       {"auto_cleaning", v.autoCleaning},
       {"white_ink_circulation", v.whiteInkCirculation},
       {"white_tank_agitation", v.whiteTankAgitation},
       {"closure_cleaning", v.closureCleaning},
       {"subtank_refill", v.subtankRefill},
       {"white_ink_refill", v.whiteInkRefill}};
}

// Each setting is written as its word, or as null when the table lacks the byte; the raw number
// never appears in the JSON.
void to_json(nlohmann::json& j, const PrintDirection& v) { WordOf(j, uint8_t(v), kPrintDirection); }
void to_json(nlohmann::json& j, const ScreenTimeout& v) { WordOf(j, uint8_t(v), kScreenTimeout); }
void to_json(nlohmann::json& j, const MenuTimeout& v) { WordOf(j, uint8_t(v), kMenuTimeout); }
void to_json(nlohmann::json& j, const TemperatureUnit& v) { WordOf(j, uint8_t(v), kTemperatureUnit); }
void to_json(nlohmann::json& j, const AutoCleaningStartTiming& v) { WordOf(j, uint8_t(v), kAutoCleaningStartTiming); }

void to_json(nlohmann::json& j, const AutoCleaningStatus& v) {
  j = {{"prints_since_last_maintained", v.printsSinceLastMaintained}, {"last_maintained_at", v.lastMaintainedAt}};
}

void to_json(nlohmann::json& j, const LastMaintained& v) { j = {{"last_maintained_at", v.lastMaintainedAt}}; }

void to_json(nlohmann::json& j, const PartsMaintenanceStatus& v) {
  j = {{"prints_since_last_cleaned", v.printsSinceLastCleaned}, {"last_cleaned_at", v.lastCleanedAt}};
}

void to_json(nlohmann::json& j, const PartsReplacementStatus& v) {
  j = {{"prints_since_last_replaced", v.printsSinceLastReplaced}, {"last_replaced_at", v.lastReplacedAt}};
}

void to_json(nlohmann::json& j, const WiperCleanerReplacementStatus& v) {
  j = {{"usages_since_last_replaced", v.usagesSinceLastReplaced}, {"last_replaced_at", v.lastReplacedAt}};
}

void to_json(nlohmann::json& j, const FlushingFoamStatus& v) {
  j = {{"usages_since_last_replaced", v.usagesSinceLastReplaced}};
}

void to_json(nlohmann::json& j, const MistFanFilterStatus& v) {
  j = {{"prints_since_last_replaced", v.printsSinceLastReplaced}};
}

void to_json(nlohmann::json& j, const ParameterStatus& v) { j = {{"last_updated_at", v.lastUpdatedAt}}; }

void to_json(nlohmann::json& j, const PrintJobStatus& v) { j = {{"name", v.name}, {"job_id", v.jobId}}; }

void to_json(nlohmann::json& j, const EnvironmentStatus& v) {
  j = {{"temperature", v.temperature}, {"humidity", v.humidity}};
}

}  // namespace ZtBidi

// The pieces every status record shares: the status words and their flags,
// the one-byte settings, the maintenance-history, job and environment records.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "DateTime.h"

namespace ZtBidi {

// Filled from bits 0 to 6 in this order; several flags can be true at once.
struct PrinterStatus {
  bool initialized = false;
  bool standby = false;
  bool ready = false;
  bool printing = false;
  bool menuActive = false;
  bool error = false;
  bool platenOperationCompleted = false;
};

// stopping stands for an all-zero word, so it can never be true together with any of the other
// five flags.
struct PlatenStatus {
  bool stopping = false;
  bool operating = false;
  bool lineFeeding = false;
  bool loading = false;
  bool unloading = false;
  bool settling = false;
};

// Has no flag for an all-zero word: a zero word gives four false flags.
struct PlatenStatusZtq8 {
  bool lineFeeding = false;
  bool loading = false;
  bool unloading = false;
  bool stoppingAtUnloadPosition = false;
};

// underMaintenance reflects the whole word being nonzero, so it can be true while the six named
// flags are all false.
struct MaintainingStatus {
  bool underMaintenance = false;
  bool autoCleaning = false;
  bool whiteInkCirculation = false;
  bool whiteTankAgitation = false;
  bool closureCleaning = false;
  bool subtankRefill = false;
  bool whiteInkRefill = false;
};

// Each function only tests bits and cannot fail; a word of 0 gives every flag false except
// PlatenStatus::stopping.
PrinterStatus ParsePrinterStatus(uint32_t word);
PlatenStatus ParsePlatenStatus(uint32_t word);
PlatenStatusZtq8 ParsePlatenStatusZtq8(uint32_t word);
MaintainingStatus ParseMaintainingStatus(uint64_t word);

// One-byte settings, kept as the printer sent them; values without a word
// are legal and come out as null.
enum class PrintDirection : uint8_t { Bidirectional = 0, Unidirectional = 2, Auto = 6 };
// The numbers are the bytes as sent. A new member also needs a row in the matching word table,
// otherwise it is written as null.
enum class ScreenTimeout : uint8_t {
  None = 0,
  After5Minutes = 1,
  After10Minutes = 2,
  After15Minutes = 3,
  After30Minutes = 4
};
enum class MenuTimeout : uint8_t { AfterAMinute = 0, After3Minutes = 1, After5Minutes = 2 };
enum class TemperatureUnit : uint8_t { Fahrenheit = 0, Celsius = 1 };
enum class AutoCleaningStartTiming : uint8_t { ConductBeforePrinting = 0, ConductAfterPrinting = 1 };

// The counters default to 0, the same value the bounded readers give for bytes a reply lacks.
struct AutoCleaningStatus {
  uint32_t printsSinceLastMaintained = 0;
  DateTime lastMaintainedAt;
};

struct LastMaintained {
  DateTime lastMaintainedAt;
};

struct PartsMaintenanceStatus {
  uint32_t printsSinceLastCleaned = 0;
  DateTime lastCleanedAt;
};

struct PartsReplacementStatus {
  uint32_t printsSinceLastReplaced = 0;
  DateTime lastReplacedAt;
};

struct WiperCleanerReplacementStatus {
  uint32_t usagesSinceLastReplaced = 0;
  DateTime lastReplacedAt;
};

// A count only; unlike the replacement records, there is no time here.
struct FlushingFoamStatus {
  uint32_t usagesSinceLastReplaced = 0;
};

struct MistFanFilterStatus {
  uint32_t printsSinceLastReplaced = 0;
};

// When the named adjustment was last changed.
struct ParameterStatus {
  DateTime lastUpdatedAt;
};

// When filled by DecodePlatenAndJobs, name holds at most 128 bytes, cut at the first zero.
struct PrintJobStatus {
  std::string name;
  uint32_t jobId = 0;
};

// Both values are the signed numbers as stored, with no unit conversion; 0 also stands for a
// reading whose bytes were absent.
struct EnvironmentStatus {
  int32_t temperature = 0;
  int32_t humidity = 0;
};

void to_json(nlohmann::json& j, const PrinterStatus& v);
void to_json(nlohmann::json& j, const PlatenStatus& v);
void to_json(nlohmann::json& j, const PlatenStatusZtq8& v);
void to_json(nlohmann::json& j, const MaintainingStatus& v);
// The enumeration overloads write a word or null, never the number.
void to_json(nlohmann::json& j, const PrintDirection& v);
void to_json(nlohmann::json& j, const ScreenTimeout& v);
void to_json(nlohmann::json& j, const MenuTimeout& v);
void to_json(nlohmann::json& j, const TemperatureUnit& v);
void to_json(nlohmann::json& j, const AutoCleaningStartTiming& v);
void to_json(nlohmann::json& j, const AutoCleaningStatus& v);
void to_json(nlohmann::json& j, const LastMaintained& v);
void to_json(nlohmann::json& j, const PartsMaintenanceStatus& v);
void to_json(nlohmann::json& j, const PartsReplacementStatus& v);
void to_json(nlohmann::json& j, const WiperCleanerReplacementStatus& v);
void to_json(nlohmann::json& j, const FlushingFoamStatus& v);
void to_json(nlohmann::json& j, const MistFanFilterStatus& v);
void to_json(nlohmann::json& j, const ParameterStatus& v);
void to_json(nlohmann::json& j, const PrintJobStatus& v);
void to_json(nlohmann::json& j, const EnvironmentStatus& v);

}  // namespace ZtBidi

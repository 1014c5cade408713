// Printer-log records as the communication addon reads them: the raw bytes of
// one fetch cut at the "EdGe" markers and decoded into host log entries.
#ifndef ZTBIDI_BINDINGS_LOG_RECORDS_H
#define ZTBIDI_BINDINGS_LOG_RECORDS_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ztbidi_bindings {

// Seconds from the Unix epoch to the printer clock's epoch, 2000-01-01T00:00:00Z.
constexpr int64_t kPrinterClockEpoch = 946684800;

struct LogEntry {
    std::string timestamp; // RFC 3339, UTC, whole seconds
    int32_t index = 0;     // position among entries of the same second
    uint8_t kind = 0;
    std::string level;
    std::string code;       // "0x" and eight upper-case hexadecimal digits
    std::string properties; // payload in base64
    int64_t instant = 0;    // Unix seconds of timestamp
};

enum class LogMode { Event = 0, Parts = 1 };

// Absent when the buffer is empty; an empty list when no record decodes.
// The parts log leaves out its first record and those of the same second.
std::optional<std::vector<LogEntry>> parse_log_records(std::vector<uint8_t> raw, LogMode mode);

std::string format_rfc3339(int64_t unix_seconds);
std::string base64_encode(const uint8_t *data, size_t size);

} // namespace ztbidi_bindings

#endif

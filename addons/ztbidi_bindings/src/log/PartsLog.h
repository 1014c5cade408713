// The summary that the communication library returns with a parts log.
#ifndef ZTBIDI_BINDINGS_PARTS_LOG_H
#define ZTBIDI_BINDINGS_PARTS_LOG_H

#include <optional>
#include <string>

namespace ztbidi_bindings {

struct PartsLog {
    std::string log_size; // the library sends a number; kept as its digits
    std::string digits_18_code;
    std::string serial_number;
};

struct PartsLogSummary {
    bool parsed = false;          // the text was JSON
    std::string compact;          // that JSON written back compactly, keys in order
    std::optional<PartsLog> info; // absent when a key is missing or of another kind
};

PartsLogSummary read_parts_log_summary(const std::string &json_text);

// "PartsLog { log_size: \"1234\", ... }", as the log records show it.
std::string debug_text(const PartsLog &log);

} // namespace ztbidi_bindings

#endif

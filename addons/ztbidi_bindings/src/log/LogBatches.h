// Upload batches: log entries grouped into JSON texts of at most a given
// number of bytes, each naming the host's client.
#ifndef ZTBIDI_BINDINGS_LOG_BATCHES_H
#define ZTBIDI_BINDINGS_LOG_BATCHES_H

#include <cstdint>
#include <string>
#include <vector>

#include "LogRecords.h"

namespace ztbidi_bindings {

// Bytes of the JSON string body of `text`, as json_escape writes it.
uint64_t escaped_length(const std::string &text);
void json_escape(std::string &out, const std::string &text);

// The entry's JSON object, keys in byte order, and its length computed
// without building it.
void serialize_log_entry(std::string &out, const LogEntry &entry);
uint64_t log_entry_length(const LogEntry &entry);

std::vector<std::string> split_log_batches(const std::string &client_id, uint32_t max_batch_bytes,
                                           const std::vector<LogEntry> &entries);

// The last entry's time as the host gets it back: Unix seconds kept to 32 bits.
uint32_t last_timestamp(const std::vector<LogEntry> &entries, uint32_t when_empty);

} // namespace ztbidi_bindings

#endif

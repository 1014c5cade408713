// The communication addon's reading of printer logs: raw bytes of a fetch
// cut into records and decoded, the entries grouped into upload batches, and
// the parts log's summary text read (written back compactly, its fields in
// the log line). Input: one byte of mode (bit 0: parts
// log, bit 1: the rest is a summary text), four bytes of batch limit, then
// the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "DebugText.h"
#include "LogBatches.h"
#include "LogRecords.h"
#include "PartsLog.h"

using namespace ztbidi_bindings;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 5) {
        return 0;
    }
    const uint8_t mode = data[0];
    const uint32_t limit = uint32_t(data[1]) | uint32_t(data[2]) << 8 | uint32_t(data[3]) << 16 |
                           uint32_t(data[4]) << 24;
    data += 5;
    size -= 5;
    if (mode & 2) {
        PartsLogSummary summary = read_parts_log_summary(std::string(reinterpret_cast<const char *>(data), size));
        // The text handed on is JSON written back compactly: reading it once
        // more gives it unchanged.
        if (summary.parsed) {
            const nlohmann::json again = nlohmann::json::parse(summary.compact, nullptr, false);
            if (again.is_discarded() || again.dump() != summary.compact) {
                std::abort();
            }
        } else if (!summary.compact.empty() || summary.info) {
            std::abort();
        }
        if (summary.info) {
            const std::string text = debug_text(*summary.info);
            for (const std::string *f :
                 {&summary.info->log_size, &summary.info->digits_18_code, &summary.info->serial_number}) {
                if (text.find(zt_addon::quoted(*f)) == std::string::npos) {
                    std::abort(); // a field missing from the log line
                }
            }
        }
        return 0;
    }
    auto entries = parse_log_records(std::vector<uint8_t>(data, data + size),
                                     (mode & 1) ? LogMode::Parts : LogMode::Event);
    if (!entries) {
        if (size != 0) {
            std::abort();
        }
        return 0;
    }
    for (const LogEntry &e : *entries) {
        std::string text;
        serialize_log_entry(text, e);
        if (text.size() != log_entry_length(e) || e.timestamp.size() != 20 || e.code.size() != 10) {
            std::abort();
        }
    }
    // Every batch of two or more entries keeps to the limit.
    for (const std::string &batch : split_log_batches("fuzz", limit, *entries)) {
        size_t entries_in_batch = 0;
        for (size_t at = batch.find("{\"code\":"); at != std::string::npos; at = batch.find("{\"code\":", at + 1)) {
            ++entries_in_batch;
        }
        if (entries_in_batch >= 2 && batch.size() > limit) {
            std::abort();
        }
    }
    return 0;
}

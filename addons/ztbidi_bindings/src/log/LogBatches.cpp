/*
 * Turns log entries into JSON upload texts. Each entry becomes an object with fixed keys, and each
 * batch wraps its entries in an envelope that names the client. Lengths are computed without
 * building any text: escaped_length, decimal_length and kEntryFixedBytes must match byte for byte
 * what json_escape and serialize_log_entry write, so that split_log_batches can choose where to
 * cut before it serializes. short_escape is the single table of two-character escapes, and both
 * the length count and the writer use it.
 */
#include "LogBatches.h"

#include <cstdio>

namespace ztbidi_bindings {
namespace {

// Fixed text of one entry object: braces, the six quoted keys with their
// colons, five commas and the quotes of the four string values.
constexpr uint64_t kEntryFixedBytes = 70;

const char *short_escape(unsigned char c)
{
    switch (c) {
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    case '\b':
        return "\\b";
    case '\f':
        return "\\f";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default:
        return nullptr;
    }
}

uint64_t decimal_length(int64_t value)
{
    uint64_t n = value < 0 ? 2 : 1;
    // The magnitude is computed without negating value itself, which would overflow for the lowest
    // int64. For example, -123 starts with n = 2 for the sign and the first digit, then 123 -> 12
    // -> 1 adds two more, giving 4.
    uint64_t magnitude = value < 0 ? uint64_t(-(value + 1)) + 1 : uint64_t(value);
    while (magnitude >= 10) {
        magnitude /= 10;
        ++n;
    }
    return n;
}

void write_batch(std::string &out, const std::string &client_id, const std::vector<const LogEntry *> &batch)
{
    // Assigns rather than appends, so out holds exactly one batch:
    // {"client_id":"...","logs":[...]}.
    out = "{\"client_id\":\"";
    json_escape(out, client_id);
    out += "\",\"logs\":[";
    for (size_t i = 0; i < batch.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        serialize_log_entry(out, *batch[i]);
    }
    out += "]}";
}

} // namespace

uint64_t escaped_length(const std::string &text)
{
    uint64_t n = 0;
    for (unsigned char c : text) {
        n += short_escape(c) ? 2 : c < 0x20 ? 6 : 1;
    }
    return n;
}

void json_escape(std::string &out, const std::string &text)
{
    for (unsigned char c : text) {
        if (const char *esc = short_escape(c)) {
            out += esc;
        } else if (c < 0x20) {
            char u[8];
            std::snprintf(u, sizeof u, "\\u%04x", unsigned(c));
            out += u;
        } else {
            out += char(c);
        }
    }
}

void serialize_log_entry(std::string &out, const LogEntry &entry)
{
    // Any change to the keys or their framing here must also be made in log_entry_length and
    // kEntryFixedBytes, or batch sizes will be projected wrongly.
    out += "{\"code\":\"";
    json_escape(out, entry.code);
    out += "\",\"index\":";
    out += std::to_string(entry.index);
    out += ",\"kind\":";
    out += std::to_string(unsigned(entry.kind));
    out += ",\"level\":\"";
    json_escape(out, entry.level);
    out += "\",\"properties\":\"";
    json_escape(out, entry.properties);
    out += "\",\"timestamp\":\"";
    json_escape(out, entry.timestamp);
    out += "\"}";
}

uint64_t log_entry_length(const LogEntry &entry)
{
    return kEntryFixedBytes + escaped_length(entry.timestamp) + escaped_length(entry.level) +
           escaped_length(entry.code) + escaped_length(entry.properties) + decimal_length(entry.index) +
           decimal_length(entry.kind);
}

std::vector<std::string> split_log_batches(const std::string &client_id, uint32_t max_batch_bytes,
                                           const std::vector<LogEntry> &entries)
{
    std::vector<std::string> batches;
    if (entries.empty()) {
        return batches;
    }
    std::string text;
    write_batch(text, client_id, {});
    const uint64_t base = text.size();
    const uint64_t limit = max_batch_bytes;

    std::vector<const LogEntry *> batch;
    uint64_t sum = 0;
    auto emit = [&](const std::vector<const LogEntry *> &b) {
        write_batch(text, client_id, b);
        batches.push_back(std::move(text));
        // The moved-from string is cleared so it is in a known state before the next write_batch.
        text.clear();
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        const bool last = i + 1 == entries.size();
        const LogEntry *entry = &entries[i];
        batch.push_back(entry);
        sum += log_entry_length(*entry);
        // projected counts the envelope, one comma between each pair of entries, and the entry
        // lengths. Example with base 40 and limit 300: entries of 100 and 120 give 140, then 261,
        // and both stay. A third entry of 80 gives 342, so the first two go out and the third
        // starts a new batch with sum 80.
        const uint64_t projected = base + (batch.size() - 1) + sum;
        if (projected <= limit) {
            if (last) {
                emit(batch);
            }
            continue;
        }
        // Too long with this entry: the entries before it go out as they are.
        batch.pop_back();
        // An entry that by itself tops the limit still goes out, in a batch of its own.
        emit(batch);
        batch.assign(1, entry);
        sum = log_entry_length(*entry);
        if (last) {
            emit(batch);
        }
    }
    return batches;
}

uint32_t last_timestamp(const std::vector<LogEntry> &entries, uint32_t when_empty)
{
    return entries.empty() ? when_empty : uint32_t(uint64_t(entries.back().instant));
}

} // namespace ztbidi_bindings

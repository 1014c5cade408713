// The test stand-in for the communication library that the addon carries.
// Every call takes its script from the printer name, "label;key=value;...":
//   open=N      the open fails with code N
//   code=N      the fetch ends with code N
//   log=PATH    the fetch delivers the bytes of PATH ...
//   chunk=N     ... in chunks of N bytes (1024), then one empty chunk
//   summary=PATH  the parts log's summary text (a default one otherwise)
//   delay=MS    the fetch takes this long
//   hold=PATH   the fetch waits (at most 60 s) for PATH to exist before it
//               delivers anything: a test ends its host meanwhile
//   trace=PATH  open, close, fetch and free lines are appended to PATH
//   text=PATH   the live status fetches return the text of PATH (a default
//               JSON text otherwise); the humidifier and circulation schedule
//               fetches return it too ("{}" without it), or null with code=N
// ztbidictrl_fetch_parts_log is not exported: the addon must load the
// library anyway and fail only the calls that need it.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

// Gives each entry point C linkage and default visibility so the loader finds it by its plain name
// even when the build hides symbols by default.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

// Error slot passed in by the caller: each entry point that takes one writes code, 0 meaning
// success, and only open writes message, always null.
struct fake_error {
    int32_t code;
    const char *message;
};
// Receives the context, a byte pointer and a length; its bool result is ignored here, so returning
// false does not stop delivery.
typedef bool (*fake_callback)(void *, const uint8_t *, size_t);

// Handle handed out by open and deleted by close: the first ';' field of the name plus the
// key=value settings after it.
struct fake_printer {
    std::string label;
    std::map<std::string, std::string> script;
};

namespace {

// The first piece, even an empty one, is the label; later pieces without '=' are dropped, only the
// first '=' splits, and a repeated key keeps its last value. Example: "A;code=5;x;code=7" gives
// label "A" and code "7".
fake_printer parse_name(const char *name)
{
    fake_printer p;
    std::stringstream in(name);
    std::string part;
    bool first = true;
    while (std::getline(in, part, ';')) {
        if (first) {
            p.label = part;
            first = false;
            continue;
        }
        size_t eq = part.find('=');
        if (eq != std::string::npos) {
            p.script[part.substr(0, eq)] = part.substr(eq + 1);
        }
    }
    return p;
}

// Decimal strtol of the value, so trailing text is ignored and a non-numeric value reads as 0; an
// absent key gives the fallback. Example: "chunk=12kb" gives 12.
long number(const fake_printer &p, const char *key, long fallback)
{
    auto it = p.script.find(key);
    return it == p.script.end() ? fallback : std::strtol(it->second.c_str(), nullptr, 10);
}

// Steady-clock microseconds: trace lines can be ordered and subtracted to get durations, but they
// say nothing about wall time.
long long now_us()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Appends "WHAT LABEL MICROSECONDS"; the file is reopened per line so lines from several handles
// land in call order, and a file that cannot be opened drops the line without error.
void trace(const fake_printer &p, const std::string &what)
{
    auto it = p.script.find("trace");
    if (it == p.script.end()) {
        return;
    }
    FILE *f = std::fopen(it->second.c_str(), "a");
    if (f) {
        std::fprintf(f, "%s %s %lld\n", what.c_str(), p.label.c_str(), now_us());
        std::fclose(f);
    }
}

// The fallback applies only when the key is absent; a named file that is missing or unreadable
// yields an empty string.
std::string file_text(const fake_printer &p, const char *key, const std::string &fallback)
{
    auto it = p.script.find(key);
    if (it == p.script.end()) {
        return fallback;
    }
    std::ifstream in(it->second, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Polls every 2 ms and gives up after 60 s, then lets delivery go ahead anyway; the "hold" trace
// line lets a test see that the fetch reached this point.
void hold(const fake_printer &p)
{
    auto it = p.script.find("hold");
    if (it == p.script.end()) {
        return;
    }
    trace(p, "hold");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (access(it->second.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Hold comes first, then data calls of at most chunk bytes. Example: a 2500-byte log with
// chunk=1024 gives 1024, 1024 and 452, then one (null, 0) call when end_chunk is set. An absent or
// empty log makes no data calls.
void deliver(fake_printer *p, fake_callback callback, void *context, bool end_chunk)
{
    hold(*p);
    std::string bytes = file_text(*p, "log", "");
    size_t chunk = size_t(number(*p, "chunk", 1024));
    for (size_t at = 0; at < bytes.size(); at += chunk) {
        size_t n = std::min(chunk, bytes.size() - at);
        callback(context, reinterpret_cast<const uint8_t *>(bytes.data() + at), n);
    }
    if (end_chunk) {
        callback(context, nullptr, 0);
    }
}

// Callers run this after delivery, so delay only postpones the return after the last chunk; a
// negative or absent delay does not wait. The scripted code is written only when err is given.
void run_fetch(fake_printer *p, const char *what, fake_error *err)
{
    trace(*p, std::string("fetch-start ") + what);
    std::this_thread::sleep_for(std::chrono::milliseconds(number(*p, "delay", 0)));
    if (err) {
        err->code = int32_t(number(*p, "code", 0));
    }
}

// Order: trace the request, deliver with the closing empty chunk, wait and set the code, trace
// fetch-end. A nonzero code returns null after all bytes were already delivered; otherwise the
// summary is a new[] copy the caller releases with ztbidi_free_string.
char *parts_log(fake_printer *p, const char *what, time_t since, unsigned size, fake_callback callback, void *context,
                fake_error *err)
{
    // Cleared before delivery so the slot reads 0 while the callbacks run; run_fetch writes the
    // scripted code afterwards.
    if (err) {
        err->code = 0;
    }
    // Example line: "fetch_parts_log since=0 size=64 LABEL MICROSECONDS".
    trace(*p, std::string(what) + " since=" + std::to_string(static_cast<long long>(since)) +
                  " size=" + std::to_string(size));
    deliver(p, callback, context, true);
    run_fetch(p, what, err);
    trace(*p, std::string("fetch-end ") + what);
    if (err && err->code != 0) {
        return nullptr;
    }
    std::string text = file_text(*p, "summary",
                                 "{\"digits_18_code\":\"123456789012345678\",\"log_size\":1234,"
                                 "\"serial_number\":\"SN0001\"}");
    // The copy includes the terminating NUL.
    char *out = new char[text.size() + 1];
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

} // namespace

FAKE_EXPORT fake_printer *ztbidi_open_printer(const char *name, fake_error *err)
{
    // The handle exists before the code is checked so the "open" line is traced even for an open
    // that fails; open=N with N nonzero deletes it and returns null.
    fake_printer *p = new fake_printer(parse_name(name));
    trace(*p, "open");
    long code = number(*p, "open", 0);
    if (err) {
        err->code = int32_t(code);
        err->message = nullptr;
    }
    if (code != 0) {
        delete p;
        return nullptr;
    }
    return p;
}

// A null handle is ignored, so no "close" line appears for it.
FAKE_EXPORT void ztbidi_close_printer(fake_printer *p)
{
    if (p) {
        trace(*p, "close");
        delete p;
    }
}

// Unlike the parts logs, no closing empty chunk is sent, and the result reaches the caller only
// through err.
FAKE_EXPORT void ztbidi_fetch_log(fake_printer *p, fake_callback callback, void *context, fake_error *err)
{
    if (err) {
        err->code = 0;
    }
    deliver(p, callback, context, false);
    run_fetch(p, "fetch_log", err);
    trace(*p, "fetch-end fetch_log");
}

// Both parts-log entry points differ only in the name written to the trace.
FAKE_EXPORT char *ztbidi_fetch_parts_log(fake_printer *p, time_t since, unsigned size, fake_callback callback,
                                         void *context, fake_error *err)
{
    return parts_log(p, "fetch_parts_log", since, size, callback, context, err);
}

FAKE_EXPORT char *ztbidi_fetch_parts_log_ztq8(fake_printer *p, time_t since, unsigned size, fake_callback callback,
                                              void *context, fake_error *err)
{
    return parts_log(p, "fetch_parts_log_ztq8", since, size, callback, context, err);
}

// The schedule fetches: the scripted text, as the library's JSON would be.
static char *schedule_text(fake_printer *p, const char *what, fake_error *err)
{
    // Schedule fetches trace only fetch-start, no fetch-end line.
    run_fetch(p, what, err);
    if (err && err->code != 0) {
        return nullptr;
    }
    // A missing text key gives "{}"; a named but unreadable file gives an empty string.
    std::string text = file_text(*p, "text", "{}");
    char *out = new char[text.size() + 1];
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

FAKE_EXPORT char *ztbidi_fetch_humidify_schedule(fake_printer *p, fake_error *err)
{
    return schedule_text(p, "fetch_humidify_schedule", err);
}

FAKE_EXPORT char *ztbidi_fetch_circulation_schedule(fake_printer *p, fake_error *err)
{
    return schedule_text(p, "fetch_circulation_schedule", err);
}

// This call gets no handle, so its trace file comes from the ZTBIDIFAKE_FREE_TRACE environment
// variable; it logs "text" or "null". delete[] matches the new[] of every string returned here and
// does nothing on null.
FAKE_EXPORT void ztbidi_free_string(char *text)
{
    if (const char *path = std::getenv("ZTBIDIFAKE_FREE_TRACE")) {
        FILE *f = std::fopen(path, "a");
        if (f) {
            std::fprintf(f, "free %s\n", text ? "text" : "null");
            std::fclose(f);
        }
    }
    delete[] text;
}

// Accepts any pointer and does nothing.
FAKE_EXPORT void ztbidi_free_eeprom_block_data(void *) {}

// The live status fetches, over either channel.
#define FAKE_LIVE_STATUS(name)                                                                                         \
    FAKE_EXPORT char *name(fake_printer *p, fake_error *err)                                                           \
    {                                                                                                                  \
        return live_status(p, #name, err);                                                                             \
    }

namespace {
// Without a text key the default carries an escaped quote inside a string value, so a reader of
// the result must handle JSON escapes.
char *live_status(fake_printer *p, const char *what, fake_error *err)
{
    if (err) {
        err->code = 0;
    }
    run_fetch(p, what, err);
    trace(*p, std::string("fetch-end ") + what);
    if (err && err->code != 0) {
        return nullptr;
    }
    std::string text = file_text(*p, "text", "{\"state\":\"idle\",\"note\":\"a\\\"b\"}");
    char *out = new char[text.size() + 1];
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}
} // namespace

// Each use defines an exported function whose traced name is its own name, e.g. "fetch-start
// ztbidi_fetch_live_status".
FAKE_LIVE_STATUS(ztbidi_fetch_live_status)
FAKE_LIVE_STATUS(ztbidi_fetch_live_status_ztq8)
FAKE_LIVE_STATUS(ztbidi_fetch_live_status_ztq8hv)
FAKE_LIVE_STATUS(ztbidi_fetch_live_status_ztq510)
FAKE_LIVE_STATUS(ztbidictrl_fetch_live_status)
FAKE_LIVE_STATUS(ztbidictrl_fetch_live_status_ztq8)
FAKE_LIVE_STATUS(ztbidictrl_fetch_live_status_ztq8hv)
FAKE_LIVE_STATUS(ztbidictrl_fetch_live_status_ztq510)

// The rest of the names the addon binds; no test calls them.
#define FAKE_STUB(name)                                                                                                \
    FAKE_EXPORT void name() {}
FAKE_STUB(ztbidi_is_maintenance_mode_acceptable)
FAKE_STUB(ztbidi_fetch_firmware_version)
FAKE_STUB(ztbidi_update_firmware)
FAKE_STUB(ztbidi_fetch_identifiers)
FAKE_STUB(ztbidi_fetch_ip_address_configuration)
FAKE_STUB(ztbidi_update_ip_address_configuration)
FAKE_STUB(ztbidi_update_ipv4_address)
FAKE_STUB(ztbidi_fetch_hostname)
FAKE_STUB(ztbidi_update_hostname)
FAKE_STUB(ztbidi_update_print_head_serial_number)
FAKE_STUB(ztbidi_update_v_rating)
FAKE_STUB(ztbidi_update_color_firing_adjustment)
FAKE_STUB(ztbidi_reset_color_firing_adjustment)
FAKE_STUB(ztbidi_update_white_firing_adjustment)
FAKE_STUB(ztbidi_reset_white_firing_adjustment)
FAKE_STUB(ztbidi_update_white_color_alignment)
FAKE_STUB(ztbidi_reset_white_color_alignment)
FAKE_STUB(ztbidi_update_white_special_alignment)
FAKE_STUB(ztbidi_reset_white_special_alignment)
FAKE_STUB(ztbidi_execute_carriage_speed_adjustment)
FAKE_STUB(ztbidi_update_carriage_round_trip_misalignment_correction)
FAKE_STUB(ztbidi_reset_carriage_round_trip_misalignment_correction)
FAKE_STUB(ztbidi_update_belt_pitch_print_head_length_correction)
FAKE_STUB(ztbidi_update_local_time)
FAKE_STUB(ztbidi_fetch_local_time)
FAKE_STUB(ztbidi_update_circulation_schedule)
FAKE_STUB(ztbidi_load_eeprom_block_data)
FAKE_STUB(ztbidi_update_print_head_serial_number_with_index)
FAKE_STUB(ztbidi_update_v_rating_with_index)
FAKE_STUB(ztbidi_update_v_rating_adjustment)
FAKE_STUB(ztbidi_reset_v_rating_adjustment)
FAKE_STUB(ztbidi_update_color_firing_adjustment_with_index)
FAKE_STUB(ztbidi_reset_color_firing_adjustment_with_index)
FAKE_STUB(ztbidi_update_white_firing_adjustment_with_index)
FAKE_STUB(ztbidi_reset_white_firing_adjustment_with_index)
FAKE_STUB(ztbidi_update_special_firing_adjustment_with_index)
FAKE_STUB(ztbidi_reset_special_firing_adjustment_with_index)
FAKE_STUB(ztbidi_update_color_heads_alignment)
FAKE_STUB(ztbidi_update_white_heads_alignment)
FAKE_STUB(ztbidi_update_special_heads_alignment)
FAKE_STUB(ztbidi_reset_color_heads_alignment)
FAKE_STUB(ztbidi_reset_white_heads_alignment)
FAKE_STUB(ztbidi_reset_special_heads_alignment)
FAKE_STUB(ztbidi_update_humidify_schedule)
FAKE_STUB(ztbidi_update_humidify_extension)
FAKE_STUB(ztbidi_fetch_humidify_extension)
FAKE_STUB(ztbidi_fetch_firmware_version_for_ztq8)
FAKE_STUB(ztbidi_reset_belt_pitch_print_head_length_correction_ztq510)
FAKE_STUB(ztbidi_update_belt_pitch_print_head_length_correction_ztq510)
FAKE_STUB(ztbidi_fetch_firmware_version_for_ztq510)
FAKE_STUB(ztbidi_update_v_rating_with_index_ztq510)
FAKE_STUB(ztbidi_update_firmware_ztq510)

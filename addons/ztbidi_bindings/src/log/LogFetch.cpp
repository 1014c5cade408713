#include "LogFetch.h"

#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "CallerFiles.h"
#include "Library.h"
#include "Logger.h"
#include "PrinterCall.h"

namespace ztbidi_bindings {
namespace {

// Open dump files by the path the host gave; an entry lives while a fetch
// that named the path runs. Each is a new file beside its name, put in
// place when the entry goes: a file already at the name (another user's,
// say) is replaced whole, never written into.
std::mutex dump_files_lock;
std::map<std::string, std::unique_ptr<ztfile::NewFile>> *dump_files;

void make_parent_folders(const std::string &path)
{
    size_t pos = 0;
    while ((pos = path.find('/', pos + 1)) != std::string::npos) {
        mkdir(path.substr(0, pos).c_str(), 0777);
    }
}

void register_dump_file(const std::string &path)
{
    std::lock_guard<std::mutex> hold(dump_files_lock);
    if (!dump_files) {
        dump_files = new std::map<std::string, std::unique_ptr<ztfile::NewFile>>();
    }
    if (dump_files->count(path)) {
        return;
    }
    make_parent_folders(path);
    // A link, a FIFO, a device or a file that may not be replaced gives no
    // dump, as a failed open does.
    auto file = std::make_unique<ztfile::NewFile>();
    if (file->Open(path.c_str(), 0666)) {
        (*dump_files)[path] = std::move(file);
    }
}

void remove_dump_file(const std::string &path)
{
    std::unique_ptr<ztfile::NewFile> file;
    {
        std::lock_guard<std::mutex> hold(dump_files_lock);
        auto it = dump_files->find(path);
        if (it == dump_files->end()) {
            return;
        }
        file = std::move(it->second);
        dump_files->erase(it);
    }
    // What was written stays: the file takes its name now. Synced outside
    // the lock, which other fetches' chunks wait for.
    file->Commit();
}

void write_dump(const std::string &path, const uint8_t *data, size_t size)
{
    std::lock_guard<std::mutex> hold(dump_files_lock);
    auto it = dump_files->find(path);
    if (it == dump_files->end()) {
        return;
    }
    const int fd = it->second->Descriptor();
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        data += n;
        size -= size_t(n);
    }
}

struct FetchContext {
    const LogInstance *instance;
    const std::string *printer_name;
    std::vector<uint8_t> collected;
    const std::string *dump_file_path; // null for the parts log
};

// The library calls this for every piece of log data; the addon never asks
// it to stop. Nothing may unwind into the library.
bool forward_log_chunk(void *context, const uint8_t *data, size_t size)
{
    FetchContext *ctx = static_cast<FetchContext *>(context);
    if (size == 0 || !data) {
        return true;
    }
    try {
        if (ctx->dump_file_path) {
            write_dump(*ctx->dump_file_path, data, size);
        }
        if (ctx->instance->on_data) {
            // A host that is gone gets nothing; the fetch goes on.
            LogChunk *chunk = new LogChunk{*ctx->printer_name, std::vector<uint8_t>(data, data + size)};
            if (!ctx->instance->on_data->post(chunk)) {
                delete chunk;
            }
        } else {
            ctx->collected.insert(ctx->collected.end(), data, data + size);
        }
    } catch (...) {
        // Out of memory: this chunk is lost, the fetch goes on.
    }
    return true;
}

struct RouteDef {
    int entry;
    const char *operation;
};

const RouteDef kRoutes[] = {
    {kFetchPartsLog, "fetch_parts_log"},
    {kFetchPartsLogZtq8, "fetch_parts_log_ztq8"},
    {kCtrlFetchPartsLog, "fetch_parts_log_via_network_control_port"},
};

} // namespace

LogFetchResult fetch_log_with_printer(const LogInstance &instance, const std::string &printer_name,
                                      const std::optional<std::string> &dump_file_path)
{
    if (dump_file_path) {
        register_dump_file(*dump_file_path);
    }
    FetchContext ctx{&instance, &printer_name, {}, dump_file_path ? &*dump_file_path : nullptr};
    LogFetchResult result;
    try {
        result.code = with_printer(printer_name, [&](c_api::printer_tag *handle, c_api::error_record *err) {
            auto fetch = library_function<c_api::fetch_log_fn>(kFetchLog);
            fetch(handle, forward_log_chunk, &ctx, err);
        });
    } catch (...) {
        if (dump_file_path) {
            remove_dump_file(*dump_file_path);
        }
        throw;
    }
    if (dump_file_path) {
        remove_dump_file(*dump_file_path);
    }
    zt_addon::log_debug(instance.debug_log, kLogSourceFile, 177, [&] {
        return "fetch_log printer_name=" + printer_name + " error=" + std::to_string(result.code);
    });
    result.entries = parse_log_records(std::move(ctx.collected), LogMode::Event);
    return result;
}

PartsLogFetchResult fetch_parts_log_with_printer(const LogInstance &instance, const std::string &printer_name,
                                                 uint32_t specified_time, uint32_t size, PartsLogRoute route)
{
    const RouteDef &def = kRoutes[int(route)];
    FetchContext ctx{&instance, &printer_name, {}, nullptr};
    PartsLogFetchResult result;
    result.code = with_printer(printer_name, [&](c_api::printer_tag *handle, c_api::error_record *err) {
        auto fetch = library_function<c_api::fetch_parts_log_fn>(def.entry);
        char *text = fetch(handle, time_t(specified_time), size, forward_log_chunk, &ctx, err);
        std::string json = take_library_string(text, *err);
        if (err->code != 0) {
            return;
        }
        PartsLogSummary summary = read_parts_log_summary(json);
        if (summary.parsed) {
            zt_addon::log_debug(instance.debug_log, kLogSourceFile, 520,
                                [&] { return std::string(def.operation) + " json=" + summary.compact; });
        }
        result.info = std::move(summary.info);
    });
    zt_addon::log_debug(instance.debug_log, kLogSourceFile, 531, [&] {
        return std::string(def.operation) + " printer_name=" + printer_name +
               " specified_time=" + std::to_string(specified_time) + " size=" + std::to_string(size) +
               " error=" + std::to_string(result.code) +
               " parts_log=" + (result.info ? "Some(" + debug_text(*result.info) + ")" : std::string("None"));
    });
    result.entries = parse_log_records(std::move(ctx.collected), LogMode::Parts);
    return result;
}

} // namespace ztbidi_bindings

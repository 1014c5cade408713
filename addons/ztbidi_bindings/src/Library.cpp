#include "Library.h"

#include <atomic>
#include <dlfcn.h>
#include <mutex>
#include <vector>

#include "EmbeddedImage.h"
#include "LibraryFile.h"
#include "NapiUtil.h"

namespace ztbidi_bindings {

namespace {

// The file keeps the name the host expects; its content is an ELF library.
constexpr const char *kLibraryFileName = "libztbidi.dylib";

struct Entry {
    void *function = nullptr;
    std::string error;
};

enum class LoadState { NotLoaded, Loaded, Failed };

// Only the first printer call of the process reads these.
std::mutex output_dir_lock;
std::string output_dir;
std::atomic<bool> overwrite_dll{false};

std::atomic<LoadState> load_state{LoadState::NotLoaded};
Entry entries[kLibraryEntryCount];

std::string load_library()
{
    const bool overwrite = overwrite_dll.load();
    if (output_dir.empty()) {
        return std::string(kLibraryFileName) + " output dir has not been set.";
    }
    zt_addon::LibraryFileResult file =
        zt_addon::write_library_file(kLibraryFileName, output_dir, overwrite, embedded_image_begin(),
                                     size_t(embedded_image_end() - embedded_image_begin()));
    if (!file.ok) {
        return file.error;
    }
    void *handle = dlopen(file.path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
        const char *error = dlerror();
        return error ? error : "cannot open " + file.path;
    }
    for (int i = 0; i < kLibraryEntryCount; ++i) {
        dlerror();
        entries[i].function = dlsym(handle, kLibraryNames[i]);
        if (!entries[i].function) {
            const char *error = dlerror();
            entries[i].error = error ? error : std::string(kLibraryNames[i]) + ": not found";
        }
    }
    return std::string();
}

// Loads the library once; a load that stopped is final for the process.
void ensure_loaded()
{
    if (load_state.load(std::memory_order_acquire) == LoadState::Loaded) {
        return;
    }
    std::lock_guard<std::mutex> hold(output_dir_lock);
    switch (load_state.load(std::memory_order_acquire)) {
    case LoadState::Loaded:
        return;
    case LoadState::Failed:
        throw BodyFailure{kPoisonedText, kPoisonedText};
    case LoadState::NotLoaded:
        break;
    }
    std::string error = load_library();
    if (!error.empty()) {
        load_state.store(LoadState::Failed, std::memory_order_release);
        throw body_failure(error);
    }
    load_state.store(LoadState::Loaded, std::memory_order_release);
}

napi_value set_output_dir(napi_env env, napi_callback_info info)
{
    size_t argc = 1;
    napi_value arg = nullptr;
    napi_get_cb_info(env, info, &argc, &arg, nullptr, nullptr);
    std::string dir;
    if (!zt_addon::get_string(env, arg, "dir", dir)) {
        return nullptr;
    }
    std::lock_guard<std::mutex> hold(output_dir_lock);
    output_dir = std::move(dir);
    return zt_addon::undefined_value(env);
}

napi_value set_overwrite(napi_env env, napi_callback_info info)
{
    size_t argc = 1;
    napi_value arg = nullptr;
    napi_get_cb_info(env, info, &argc, &arg, nullptr, nullptr);
    bool flag = false;
    if (!zt_addon::get_bool(env, arg, "flag", flag)) {
        return nullptr;
    }
    overwrite_dll.store(flag);
    return zt_addon::undefined_value(env);
}

} // namespace

void *library_entry(int entry)
{
    ensure_loaded();
    const Entry &e = entries[entry];
    if (!e.function) {
        throw body_failure("Expected function, got error.: " + e.error);
    }
    return e.function;
}

bool register_library_settings(napi_env env, napi_value exports)
{
    return zt_addon::export_function(env, exports, "setZtbidiDllOutputDir", set_output_dir,
                                     "Failed to register function `set_ztbidi_dll_output_dir`") &&
           zt_addon::export_function(env, exports, "setZtbidiOverwriteDll", set_overwrite,
                                     "Failed to register function `set_ztbidi_overwrite_dll`");
}

} // namespace ztbidi_bindings

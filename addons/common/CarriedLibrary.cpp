/*
 * Loads a library the addon carries as bytes the first time any entry is asked for, then hands out
 * the functions it bound by name. ensure_loaded checks an atomic state without locking, then under
 * load_lock_ takes a copy of the settings and runs load, which writes the file through
 * write_library_file, opens it with dlopen and looks up each name into entries_. The outcome of
 * that one load, Loaded or Failed, stays for the process. The two setting functions receive the
 * instance as their callback data, which register_settings passes as `this`.
 */
#include "CarriedLibrary.h"

#include <cstring>
#include <dlfcn.h>

#include "AsyncCall.h"
#include "LibraryFile.h"
#include "NapiUtil.h"

namespace zt_addon {

// entries_ gets one slot per name up front, so load can fill it by index. overwrite_ holds the
// default until the host sets it.
CarriedLibrary::CarriedLibrary(const CarriedLibraryDef &def)
    : def_(def), overwrite_(def.overwrite_default), entries_(size_t(def.name_count))
{}

std::string CarriedLibrary::load(const std::string &output_dir, bool overwrite)
{
    // The error string makes ensure_loaded store Failed, so a load before the folder is set stays
    // failed for the process.
    if (output_dir.empty()) {
        return std::string(def_.file_name) + " output dir has not been set.";
    }
    LibraryFileResult file = write_library_file(def_.file_name, output_dir, overwrite, def_.image_begin,
                                                size_t(def_.image_end - def_.image_begin));
    if (!file.ok) {
        return file.error;
    }
    // RTLD_LAZY resolves each function at its first call. RTLD_LOCAL keeps the library's symbols
    // out of the global lookup.
    void *handle = dlopen(file.path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
        const char *error = dlerror();
        return error ? error : "cannot open " + file.path;
    }
    for (int i = 0; i < def_.name_count; ++i) {
        // dlerror is cleared before each lookup so that the text read after a null result belongs
        // to this name. A missing name does not fail the load: it is kept per entry and raised
        // only when that entry is asked for.
        dlerror();
        entries_[size_t(i)].function = dlsym(handle, def_.names[i]);
        if (!entries_[size_t(i)].function) {
            const char *error = dlerror();
            entries_[size_t(i)].error = error ? error : std::string(def_.names[i]) + ": not found";
        }
    }
    return std::string();
}

void CarriedLibrary::ensure_loaded()
{
    // The acquire read pairs with the release store at the end of a load, so entries_ is seen
    // complete without taking the lock.
    if (state_.load(std::memory_order_acquire) == LoadState::Loaded) {
        return;
    }
    std::lock_guard<std::mutex> hold(load_lock_);
    // A second check under the lock is needed because another thread may have finished or failed
    // the load while this one waited.
    switch (state_.load(std::memory_order_acquire)) {
    case LoadState::Loaded:
        return;
    case LoadState::Failed:
        // Later callers get only the fixed text. The load's own error went to the first caller.
        throw BodyFailure{kPoisonedText, kPoisonedText};
    case LoadState::NotLoaded:
        break;
    }
    std::string output_dir;
    bool overwrite;
    {
        std::lock_guard<std::mutex> settings(settings_lock_);
        output_dir = output_dir_;
        overwrite = overwrite_;
    }
    std::string error = load(output_dir, overwrite);
    if (!error.empty()) {
        // Failed is stored before the throw, so every later call takes the poisoned branch.
        state_.store(LoadState::Failed, std::memory_order_release);
        throw body_failure(error);
    }
    state_.store(LoadState::Loaded, std::memory_order_release);
}

void *CarriedLibrary::entry(int index)
{
    // The range is checked before the load, so a bad number never triggers one.
    if (index < 0 || index >= def_.name_count) {
        throw body_failure("no library entry number " + std::to_string(index));
    }
    ensure_loaded();
    const Entry &e = entries_[size_t(index)];
    if (!e.function) {
        throw body_failure("Expected function, got error.: " + e.error);
    }
    return e.function;
}

// Linear scan that returns the first match.
int CarriedLibrary::index_of(const char *name) const
{
    for (int i = 0; i < def_.name_count; ++i) {
        if (std::strcmp(def_.names[i], name) == 0) {
            return i;
        }
    }
    return -1;
}

namespace {

// The library a setting function was made for, and the function's argument.
CarriedLibrary *setting_call(napi_env env, napi_callback_info info, napi_value &arg)
{
    size_t argc = 1;
    void *data = nullptr;
    arg = nullptr;
    // The data pointer is the instance passed as `this` in register_settings.
    napi_get_cb_info(env, info, &argc, &arg, nullptr, &data);
    return static_cast<CarriedLibrary *>(data);
}

} // namespace

napi_value CarriedLibrary::set_output_dir(napi_env env, napi_callback_info info)
{
    napi_value arg;
    CarriedLibrary *library = setting_call(env, info, arg);
    std::string dir;
    if (!get_string(env, arg, "dir", dir)) {
        return nullptr;
    }
    std::lock_guard<std::mutex> hold(library->settings_lock_);
    library->output_dir_ = std::move(dir);
    return undefined_value(env);
}

napi_value CarriedLibrary::set_overwrite(napi_env env, napi_callback_info info)
{
    napi_value arg;
    CarriedLibrary *library = setting_call(env, info, arg);
    bool flag = library->def_.overwrite_default;
    if (!get_bool(env, arg, "flag", flag)) {
        return nullptr;
    }
    // A setting made after the first load is stored but never read again.
    std::lock_guard<std::mutex> hold(library->settings_lock_);
    library->overwrite_ = flag;
    return undefined_value(env);
}

bool CarriedLibrary::register_settings(napi_env env, napi_value exports)
{
    // These strings outlive both export_function calls, which receive their c_str pointers.
    const std::string dir_failure = std::string("Failed to register function `") + def_.set_dir_internal + "`";
    const std::string overwrite_failure =
        std::string("Failed to register function `") + def_.set_overwrite_internal + "`";
    // && stops after a failed first registration, leaving its pending exception.
    return export_function(env, exports, def_.set_dir_function, set_output_dir, dir_failure.c_str(), this) &&
           export_function(env, exports, def_.set_overwrite_function, set_overwrite, overwrite_failure.c_str(), this);
}

} // namespace zt_addon

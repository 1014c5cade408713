// A library that an addon carries as bytes: written into the folder the
// host set, opened once per process by the first call that needs it, and
// its functions bound by name. The settings are process-wide: every host
// environment that loads the addon shares them.
#ifndef ZT_ADDON_CARRIED_LIBRARY_H
#define ZT_ADDON_CARRIED_LIBRARY_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <node_api.h>
#include <string>
#include <vector>

namespace zt_addon {

struct CarriedLibraryDef {
    const char *file_name;    // the name the host expects in its folder
    const char *const *names; // the functions bound, by entry number
    int name_count;
    const uint8_t *image_begin;
    const uint8_t *image_end;
    bool overwrite_default;
    // The module functions that set the folder and the overwrite flag, each
    // with the internal name its registration failure gives.
    const char *set_dir_function;
    const char *set_dir_internal;
    const char *set_overwrite_function;
    const char *set_overwrite_internal;
};

class CarriedLibrary {
public:
    explicit CarriedLibrary(const CarriedLibraryDef &def);

    // The bound function of an entry, loading the library first if needed;
    // throws a BodyFailure when the load failed, the name was not found or
    // the entry number lies outside the table. A load that stopped is final
    // for the process.
    void *entry(int index);
    // The entry number of a name of the table; -1 when it has none.
    int index_of(const char *name) const;

    // The two setting functions on the exports; false with a pending
    // exception when one cannot be made.
    bool register_settings(napi_env env, napi_value exports);

private:
    enum class LoadState { NotLoaded, Loaded, Failed };
    struct Entry {
        void *function = nullptr;
        std::string error;
    };

    std::string load(const std::string &output_dir, bool overwrite);
    void ensure_loaded();
    static napi_value set_output_dir(napi_env env, napi_callback_info info);
    static napi_value set_overwrite(napi_env env, napi_callback_info info);

    const CarriedLibraryDef def_;
    // The settings: only the first load reads them, at its start. Their lock
    // is held for that read only, so setting a folder never waits for a load
    // (writing, syncing and opening the library may take long).
    std::mutex settings_lock_;
    std::string output_dir_;
    bool overwrite_;
    // Held for the whole one-time load: calls that need the library meanwhile
    // wait for it.
    std::mutex load_lock_;
    std::atomic<LoadState> state_{LoadState::NotLoaded};
    std::vector<Entry> entries_;
};

} // namespace zt_addon

#endif

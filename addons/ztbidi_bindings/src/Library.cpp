#include "Library.h"

#include "EmbeddedImage.h"

namespace ztbidi_bindings {

zt_addon::CarriedLibrary &carried_library()
{
    // The file keeps the name the host expects; its content is an ELF
    // library. Never destroyed: worker threads may call into it at exit.
    static zt_addon::CarriedLibrary *library = new zt_addon::CarriedLibrary(zt_addon::CarriedLibraryDef{
        "libztbidi.dylib", kLibraryNames, kLibraryEntryCount, embedded_image_begin(), embedded_image_end(), false,
        "setZtbidiDllOutputDir", "set_ztbidi_dll_output_dir", "setZtbidiOverwriteDll", "set_ztbidi_overwrite_dll"});
    return *library;
}

void *library_entry(const char *name)
{
    int index = carried_library().index_of(name);
    if (index < 0) {
        throw body_failure(std::string("no library entry named ") + name);
    }
    return carried_library().entry(index);
}

bool register_library_settings(napi_env env, napi_value exports)
{
    return carried_library().register_settings(env, exports);
}

} // namespace ztbidi_bindings

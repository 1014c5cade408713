#include "Library.h"

extern "C" const uint8_t zt_ztlib_image_begin[];
extern "C" const uint8_t zt_ztlib_image_end[];

namespace ztlib_bindings {
namespace {

const char *const kLibraryNames[kLibraryEntryCount] = {
    "ZTQ_EnumPrinter",
    "ZTQ_SendFileModified",
    "ZTQ_SendResource",
};

} // namespace

zt_addon::CarriedLibrary &carried_library()
{
    // The file keeps the name the host expects; its content is an ELF
    // library. Never destroyed: worker threads may call into it at exit.
    static zt_addon::CarriedLibrary *library = new zt_addon::CarriedLibrary(zt_addon::CarriedLibraryDef{
        "libztlib.dylib", kLibraryNames, kLibraryEntryCount, zt_ztlib_image_begin, zt_ztlib_image_end, true,
        "setZtlibOutputDir", "set_ztlib_output_dir", "setZtlibOverwriteDll", "set_ztlib_overwrite_dll"});
    return *library;
}

bool register_library_settings(napi_env env, napi_value exports)
{
    return carried_library().register_settings(env, exports);
}

} // namespace ztlib_bindings

// The driver library that the addon carries: written into the folder the
// host set, opened once per process by the first call that needs it, and
// three of its functions bound by name.
#ifndef ZTLIB_BINDINGS_LIBRARY_H
#define ZTLIB_BINDINGS_LIBRARY_H

#include <cstdint>
#include <node_api.h>
#include <string>

#include "AsyncCall.h"
#include "CarriedLibrary.h"

namespace ztlib_bindings {

using zt_addon::BodyFailure;
using zt_addon::kPanicText;

typedef bool (*EnumPrinterProc)(int64_t type, const char *name, void *context);
typedef int32_t (*EnumPrinterFn)(int64_t mask, EnumPrinterProc proc, void *context);
typedef int32_t (*SendFileModifiedFn)(const char *name, const char *path, int32_t extra, int32_t flag);
typedef int32_t (*SendResourceFn)(const char *name, const char *resource);

enum LibraryEntry : int { kEnumPrinter = 0, kSendFileModified = 1, kSendResource = 2, kLibraryEntryCount = 3 };

// The carried library of the process.
zt_addon::CarriedLibrary &carried_library();

// The bound function of an entry, loading the library first if needed;
// throws a BodyFailure when the load failed or the name was not found.
inline void *library_entry(int entry)
{
    return carried_library().entry(entry);
}

template <class Fn> Fn library_function(int entry)
{
    return reinterpret_cast<Fn>(library_entry(entry));
}

// setZtlibOutputDir and setZtlibOverwriteDll.
bool register_library_settings(napi_env env, napi_value exports);

} // namespace ztlib_bindings

#endif

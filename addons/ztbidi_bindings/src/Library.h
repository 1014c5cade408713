// The communication library that the addon carries: written into the folder
// the host set, opened once per process on the first printer call, and its
// functions bound by name.
#ifndef ZTBIDI_BINDINGS_LIBRARY_H
#define ZTBIDI_BINDINGS_LIBRARY_H

#include <node_api.h>
#include <string>

#include "BodyFailure.h"
#include "CarriedLibrary.h"

namespace ztbidi_bindings {

// Entry numbers of the name table.
enum LibraryEntry : int {
    kOpenPrinter = 0,
    kClosePrinter = 1,
    kFetchLog = 29,
    kFetchPartsLog = 30,
    kFetchPartsLogZtq8 = 31,
    kCtrlFetchPartsLog = 32,
    kFreeEepromBlockData = 38,
    kFreeString = 60,
    kLibraryEntryCount = 70,
};

extern const char *const kLibraryNames[kLibraryEntryCount];

// The carried library of the process.
zt_addon::CarriedLibrary &carried_library();

// The bound function of an entry; throws a body failure when the library
// cannot be loaded or the name was not found in it.
inline void *library_entry(int entry)
{
    return carried_library().entry(entry);
}

template <class Fn> Fn library_function(int entry)
{
    return reinterpret_cast<Fn>(library_entry(entry));
}

// The same by the function's name in the table.
void *library_entry(const char *name);

template <class Fn> Fn bound(const char *name)
{
    return reinterpret_cast<Fn>(library_entry(name));
}

// setZtbidiDllOutputDir and setZtbidiOverwriteDll.
bool register_library_settings(napi_env env, napi_value exports);

} // namespace ztbidi_bindings

#endif

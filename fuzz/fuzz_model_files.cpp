// Files of the driver folder read for the model's setup and library versions:
// property lists, ELF and Mach-O libraries.
#include <cstdint>

#include "FuzzFile.h"
#include "ZTQVersion.h"
#include "plist_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzFile file(data, size);
    int64_t mode = 0;
    ztplatform::PlistReadInt(file.path(), "SetupMode", &mode);
    char name[260];
    uint32_t stamp = 0, compat = 0, current = 0;
    read_dylib_info(file.path(), name, &stamp, &compat, &current);
    ztq::ElfLibraryVersion(data, size, &current);
    return 0;
}

/*
 * Reads the "SetupMode" integer from the plist of the model named by `bit` in the driver folder;
 * an unknown bit, a null folder, a missing key or any exception gives 0.
 */
#include <string>

#include "ZTQDriver.h"
#include "plist_file.h"

namespace ztq {

int CustomModeIn(const char *folder, int bit)
{
    const ModelFiles *m = FindModelFiles(bit);
    if (!m || !folder)
        return 0;
    std::string path = std::string(folder) + m->modelFile;
    int64_t value = 0;
    if (!ztplatform::PlistReadInt(path.c_str(), "SetupMode", &value))
        return 0;
    // Only the low 32 bits of the stored value survive the casts.
    return static_cast<int>(static_cast<uint32_t>(value));
}

} // namespace ztq

ZT_API int ZTQ_GetCustomMode(int bit)
{
    try {
        return ztq::CustomModeIn(ztq::DriverFolder(), bit);
    } catch (...) {
        return 0;
    }
}

#include <cstring>

#include "ZTQDriver.h"
#include "zt_config.h"

// Callers hand fixed path buffers of the system's path size.
static_assert(sizeof(ZT_DRIVER_FOLDER) <= 260, "ZT_ROOT makes the driver folder longer than a path buffer");

namespace ztq {

const char *DriverFolder()
{
    return ZT_DRIVER_FOLDER;
}

} // namespace ztq

ZT_API void ZTQ_GetDriverPath(char *dst)
{
    if (dst)
        std::memcpy(dst, ZT_DRIVER_FOLDER, sizeof(ZT_DRIVER_FOLDER));
}

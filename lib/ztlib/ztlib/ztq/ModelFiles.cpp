// Model bits name the model files and model libraries of the driver folder.
// The model libraries are ELF shared objects on this platform.
#include "ZTQDriver.h"

namespace ztq {
namespace {

const ModelFiles kModelFiles[] = {
    {1, "ZT7.plist", "libZT7Api.so"},
    {2, "ZTQ2.plist", "libZTQ2Api.so"},
    {4, "ZTQlux.plist", "libZTQluxApi.so"},
    {8, "ZTQ8.plist", "libZTQ8Api.so"},
    {16, "ZTQ8HV.plist", "libZTQ8HVApi.so"},
    {32, "ZTQ8JN.plist", nullptr},
    {64, "ZTQ950HM.plist", "libZTQ950HMApi.so"},
    {128, "ZTQ260.plist", "libZTQ260Api.so"},
    {256, "ZTQ8m.plist", "libZTQ8mApi.so"},
    {512, "ZTQ8mHV.plist", "libZTQ8mHVApi.so"},
    {1024, "ZTQ510.plist", "libZTQ510Api.so"},
};

} // namespace

const ModelFiles *FindModelFiles(int bit)
{
    for (const ModelFiles &m : kModelFiles)
        if (m.bit == bit)
            return &m;
    return nullptr;
}

} // namespace ztq

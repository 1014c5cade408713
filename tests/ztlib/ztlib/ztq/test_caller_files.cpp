// Files named by callers and by the model folder are read only when they are
// regular files: a FIFO or a device at such a name is answered at once and
// never opened (its writer never released, its driver never run).
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "SpecialInputs.h"
#include "ZTQSend.h"
#include "ZTQVersion.h"
#include "plist_file.h"

namespace {

TEST(CallerFiles, SpecialInputsAreNeverOpened)
{
    zttest::TempFolder dir("ztq-callers");
    ASSERT_FALSE(dir.path().empty());
    const std::string path = dir / "special";
    zttest::ExpectSpecialInputRefused(
        "library identity", path, [&] { return read_dylib_info(path.c_str(), nullptr, nullptr, nullptr, nullptr); },
        -1);
    zttest::ExpectSpecialInputRefused("library mapping", path,
                                      [&] {
                                          size_t size = 0;
                                          void *map = file_mmap(path.c_str(), &size);
                                          if (map != nullptr)
                                              munmap(map, size);
                                          return map != nullptr;
                                      },
                                      false);
    zttest::ExpectSpecialInputRefused("model file", path,
                                      [&] {
                                          int64_t value = 0;
                                          return ztplatform::PlistReadInt(path.c_str(), "SetupMode", &value);
                                      },
                                      false);
    // Resources lie beside the test program's folder, as a bundle's do.
    const std::filesystem::path resources =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / ".." / "Resources";
    std::filesystem::create_directories(resources);
    const std::string resource = "special-" + std::to_string(getpid());
    zttest::ExpectSpecialInputRefused("bundle resource", (resources / (resource + ".xvq8")).string(),
                                      [&] { return ZTQ_SendResource("ZT510 nowhere", resource.c_str()); }, -1);
}

} // namespace

/*
 * Builds the three version words of the environment record. GetDylibVersion maps the model library
 * of a bit from the driver folder and reads its current version: first from an ELF note or SONAME,
 * then from a Mach-O identity command. It shifts that version left by 8. GetBundleVersion packs
 * the product's own version and build number. GetAppVersion fills only the words its caller preset
 * to 0xFFFFFFFF and leaves the others as they were.
 */
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "ZTQDriver.h"
#include "ZTQEnviron.h"
#include "ZTQVersion.h"

namespace ztq {

bool ReadLibraryVersion(const char *path, uint32_t *currentVersion)
{
    size_t size = 0;
    void *map = file_mmap(path, &size);
    if (!map)
        return false;
    const uint8_t *image = static_cast<const uint8_t *>(map);
    bool ok = ElfLibraryVersion(image, size, currentVersion);
    if (!ok) {
        MachOCommands mc;
        size_t at;
        if (MachOLoadCommands(image, size, &mc) && MachOFindIdentity(image, mc, &at)) {
            uint32_t v = 0;
            // The current version lies 16 bytes into the identity command. MachOFindIdentity has
            // checked that the command is at least 24 bytes long and inside the file, so all four
            // bytes are there; they are joined in the file's byte order.
            const uint8_t *p = image + at + 16;
            for (int i = 0; i < 4; ++i)
                v |= uint32_t(p[i]) << (mc.bigEndian ? 8 * (3 - i) : 8 * i);
            *currentVersion = v;
            ok = true;
        }
    }
    munmap(map, size);
    return ok;
}

uint32_t VersionWordOf(const char *shortVersion, const char *build)
{
    // "major.minor.patch"; missing parts are 0.
    unsigned parts[3] = {0, 0, 0};
    const char *p = shortVersion ? shortVersion : "";
    for (int i = 0; i < 3 && *p; ++i) {
        char *end = nullptr;
        unsigned long v = std::strtoul(p, &end, 10);
        if (end == p)
            break;
        // Each part keeps only its low 8 bits, so "1.300.2" gives minor 44.
        parts[i] = static_cast<unsigned>(v & 0xFF);
        p = end;
        if (*p != '.')
            break;
        ++p;
    }
    unsigned b = build ? static_cast<unsigned>(std::strtoul(build, nullptr, 10) & 0xFF) : 0;
    return ZTQ_VERSION_WORD(parts[0], parts[1], parts[2], b);
}

} // namespace ztq

ZT_API uint32_t GetDylibVersion(int bit)
{
    try {
        const ztq::ModelFiles *m = ztq::FindModelFiles(bit);
        if (!m || !m->modelLibrary)
            return 0;
        std::string path = std::string(ztq::DriverFolder()) + m->modelLibrary;
        uint32_t current = 0;
        if (!ztq::ReadLibraryVersion(path.c_str(), &current))
            return 0;
        // A 16.8.8 version shifted by 8 leaves the low byte zero, so 1.2.3 (0x00010203) becomes
        // 0x01020300.
        return current << 8;
    } catch (...) {
        return 0;
    }
}

ZT_API uint32_t GetBundleVersion(void)
{
    // No application bundle here: the product's own version stands for it.
    return ztq::VersionWordOf(ZT_PROJECT_VERSION, ZT_PROJECT_BUILD);
}

ZT_API void GetAppVersion(uint32_t words[3], int bit)
{
    if (!words)
        return;
    if (words[0] == 0xFFFFFFFFu)
        words[0] = GetBundleVersion();
    if (words[1] == 0xFFFFFFFFu)
        words[1] = GetDylibVersion(bit);
    if (words[2] == 0xFFFFFFFFu)
        words[2] = GetBundleVersion();
}

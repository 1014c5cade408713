// The identity load command of a Mach-O library, read without loading it.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "ByteReader.h"
#include "CallerFiles.h"
#include "ZTQVersion.h"

namespace ztq {
namespace {

// LC_ID_DYLIB: after cmd and cmdsize, the command holds the name offset, timestamp, current
// version and compatibility version.
constexpr uint32_t kLoadDylibIdentity = 13;
constexpr size_t kNameBuffer = 260;

} // namespace

// Locates the load commands of a thin Mach-O, or of the first slice of a universal file. It
// records where they start, how many there are, their byte order, and the slice end that bounds
// every later read.
bool MachOLoadCommands(const uint8_t *image, size_t size, MachOCommands *out)
{
    if (!image || !out)
        return false;
    size_t base = 0;
    size_t end = size;
    ByteReader be{image, size, true};
    uint32_t magic;
    if (!be.Read32(0, &magic))
        return false;
    if (magic == 0xCAFEBABEu) {
        // Universal file: the slice of the first architecture entry.
        uint32_t archs, offset, length;
        // Fat headers are always big-endian: nfat_arch sits at 4, and the first entry's offset and
        // size sit at 16 and 20.
        if (!be.Read32(4, &archs) || archs == 0 || !be.Read32(16, &offset) || !be.Read32(20, &length))
            return false;
        if (!be.Has(offset, length))
            return false;
        base = offset;
        end = size_t(offset) + length;
        if (!be.Read32(base, &magic))
            return false;
    }
    // `magic` was read big-endian, so a little-endian file shows it reversed.
    size_t header;
    bool bigEndian;
    switch (magic) {
    // Headers are 28 bytes for 32-bit images and 32 bytes for 64-bit ones, which add a reserved
    // word; ncmds is at 16 in both.
    case 0xFEEDFACEu:
        header = 28;
        bigEndian = true;
        break;
    case 0xCEFAEDFEu:
        header = 28;
        bigEndian = false;
        break;
    case 0xFEEDFACFu:
        header = 32;
        bigEndian = true;
        break;
    case 0xCFFAEDFEu:
        header = 32;
        bigEndian = false;
        break;
    default:
        return false;
    }
    ByteReader r{image, end, bigEndian};
    uint32_t count;
    if (!r.Has(base, header) || !r.Read32(base + 16, &count))
        return false;
    out->offset = base + header;
    out->end = end;
    out->count = count;
    out->bigEndian = bigEndian;
    return true;
}

// Steps through at most mc.count commands by their cmdsize, each bounded by mc.end. It returns the
// offset of the first identity command that is long enough to hold its four fields.
bool MachOFindIdentity(const uint8_t *image, const MachOCommands &mc, size_t *at)
{
    ByteReader r{image, mc.end, mc.bigEndian};
    uint64_t offset = mc.offset;
    for (uint32_t i = 0; i < mc.count; ++i) {
        uint32_t cmd, cmdsize;
        if (!r.Read32(offset, &cmd) || !r.Read32(offset + 4, &cmdsize))
            return false;
        // A command shorter than its own header would never move the walk on.
        if (cmdsize < 8 || !r.Has(offset, cmdsize))
            return false;
        if (cmd == kLoadDylibIdentity) {
            if (cmdsize < 24)
                return false;
            *at = static_cast<size_t>(offset);
            return true;
        }
        offset += cmdsize;
    }
    return false;
}

} // namespace ztq

using namespace ztq;

// Maps a regular file privately, so writes to the mapping never reach the file. An empty or
// unopenable file gives null and leaves *size untouched; the caller unmaps using the returned
// size.
ZT_API void *file_mmap(const char *path, size_t *size)
{
    const int fd = ztfile::OpenRegular(path);
    if (fd < 0)
        return nullptr;
    struct stat st;
    void *p = nullptr;
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
        p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
        if (p == MAP_FAILED)
            p = nullptr;
        else if (size)
            *size = static_cast<size_t>(st.st_size);
    }
    close(fd);
    return p;
}

ZT_API int get_load_commands(const void *image, int, const void **commands, int *count)
{
    // The caller vouches for its image; only the header is looked at here.
    const uint8_t *p = static_cast<const uint8_t *>(image);
    if (!p)
        return -1;
    MachOCommands mc;
    // An image already in memory has no known size, so the bound is the end of the address space.
    if (!MachOLoadCommands(p, SIZE_MAX - reinterpret_cast<uintptr_t>(p), &mc))
        return -1;
    if (commands)
        *commands = p + mc.offset;
    if (count)
        *count = static_cast<int>(mc.count);
    return 0;
}

ZT_API const void *get_dylib_info(const void *commands, int count)
{
    const uint8_t *p = static_cast<const uint8_t *>(commands);
    if (!p || count <= 0)
        return nullptr;
    // Commands in the host's byte order, as a loaded image has them.
    MachOCommands mc{0, SIZE_MAX - reinterpret_cast<uintptr_t>(p), static_cast<uint32_t>(count), false};
    size_t at;
    return MachOFindIdentity(p, mc, &at) ? p + at : nullptr;
}

// Returns 0, or -1 when the file cannot be mapped, -2 when it is not Mach-O, and -3 without an
// identity command. Every path releases the mapping.
ZT_API int read_dylib_info(const char *path, char *name, uint32_t *timestamp, uint32_t *compatibilityVersion,
                           uint32_t *currentVersion)
{
    size_t size = 0;
    void *map = file_mmap(path, &size);
    if (!map)
        return -1;
    const uint8_t *image = static_cast<const uint8_t *>(map);
    MachOCommands mc;
    if (!MachOLoadCommands(image, size, &mc)) {
        munmap(map, size);
        return -2;
    }
    size_t at;
    if (!MachOFindIdentity(image, mc, &at)) {
        munmap(map, size);
        return -3;
    }
    ByteReader r{image, mc.end, mc.bigEndian};
    uint32_t cmdsize = 0, nameOffset = 0, stamp = 0, current = 0, compat = 0;
    // MachOFindIdentity ensured a cmdsize of at least 24 inside mc.end, so these five reads stay
    // in bounds.
    r.Read32(at + 4, &cmdsize);
    r.Read32(at + 8, &nameOffset);
    r.Read32(at + 12, &stamp);
    r.Read32(at + 16, &current);
    r.Read32(at + 20, &compat);
    if (name) {
        // The install name lies inside the command; cut it to the buffer.
        size_t len = 0;
        if (nameOffset < cmdsize) {
            const char *s = reinterpret_cast<const char *>(image + at + nameOffset);
            len = strnlen(s, cmdsize - nameOffset);
            // The name buffer is taken to hold 260 bytes; a longer name is cut to 259 bytes and
            // terminated.
            if (len > kNameBuffer - 1)
                len = kNameBuffer - 1;
            std::memcpy(name, s, len);
        }
        name[len] = '\0';
    }
    if (timestamp)
        *timestamp = stamp;
    if (compatibilityVersion)
        *compatibilityVersion = compat;
    if (currentVersion)
        *currentVersion = current;
    munmap(map, size);
    return 0;
}

/* Versions of the installed model libraries and of the calling application,
 * as version words (major << 24 | minor << 16 | patch << 8 | build). */
#ifndef ZTQ_VERSION_H
#define ZTQ_VERSION_H

#include <stddef.h>
#include <stdint.h>

#include "zt_export.h"

/* The version word of the model library of `bit`: its current version
 * (16.8.8 bits) shifted left by 8; 0 when `bit` has no library or the file
 * gives no version. Reads the ELF version note or the SONAME suffix of an
 * ELF library, the identity load command of a Mach-O one. */
ZT_API uint32_t GetDylibVersion(int bit);

/* Mach-O identity of the library at `path`. `name`, when not null, must hold
 * 260 bytes; the install name is cut to fit. 0 on success, -1 the file does
 * not open or map, -2 not a Mach-O file, -3 no identity load command. */
ZT_API int read_dylib_info(const char *path, char *name, uint32_t *timestamp, uint32_t *compatibilityVersion,
                           uint32_t *currentVersion);
/* Private, readable and writable mapping of a whole regular file (release it
 * with munmap and the size), or null. */
ZT_API void *file_mmap(const char *path, size_t *size);
/* First load command and count of a Mach-O image (fat: its first slice);
 * 0 or -1. The image is the caller's and its size is not known here. */
ZT_API int get_load_commands(const void *image, int ignored, const void **commands, int *count);
/* First identity load command (number 13) of `count` commands, or null. */
ZT_API const void *get_dylib_info(const void *commands, int count);

/* The calling application's version word; on this platform the product's
 * own version, compiled in. */
ZT_API uint32_t GetBundleVersion(void);
/* Fills every word that holds -1: words 1 and 3 with GetBundleVersion(),
 * word 2 with GetDylibVersion(bit). */
ZT_API void GetAppVersion(uint32_t words[3], int bit);

#ifdef __cplusplus
namespace ztq {

/* Version word of "major.minor.patch" and a build number text. */
uint32_t VersionWordOf(const char *shortVersion, const char *build);

/* Current version (16.8.8 bits) of a library file, ELF or Mach-O; false when
 * the file gives none. */
bool ReadLibraryVersion(const char *path, uint32_t *currentVersion);

/* ELF: the "Vantrel" version note, else the numeric suffix of the SONAME
 * ("libX.so.1.2.3"). Every offset is checked against `size`. */
bool ElfLibraryVersion(const uint8_t *image, size_t size, uint32_t *currentVersion);

/* Mach-O walk with every offset checked against `size`. */
struct MachOCommands {
    size_t offset; /* of the first load command in the image */
    size_t end;    /* end of the slice that holds them */
    uint32_t count;
    bool bigEndian; /* byte order of the file's fields */
};
bool MachOLoadCommands(const uint8_t *image, size_t size, MachOCommands *out);
/* Offset of the first identity command; false when there is none. */
bool MachOFindIdentity(const uint8_t *image, const MachOCommands &mc, size_t *at);

} // namespace ztq
#endif

#endif

/* The version note that marks the product's libraries (see ElfVersion.cpp):
 * owner "Vantrel", type 1, the current version as 16.8.8 bits. */
#include <stdint.h>

struct zt_version_note {
    uint32_t namesz;
    uint32_t descsz;
    uint32_t type;
    char name[8];
    uint32_t desc;
};

__attribute__((used, aligned(4),
               section(".note.vantrel.version"))) static const struct zt_version_note zt_library_version = {
    8,
    4,
    1,
    "Vantrel",
    ((uint32_t)(ZT_PROJECT_VERSION_MAJOR & 0xFFFF) << 16) | ((uint32_t)(ZT_PROJECT_VERSION_MINOR & 0xFF) << 8) |
        (uint32_t)(ZT_PROJECT_VERSION_PATCH & 0xFF),
};

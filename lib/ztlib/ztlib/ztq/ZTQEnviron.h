/* Host environment record carried in the print stream. */
#ifndef ZTQ_ENVIRON_H
#define ZTQ_ENVIRON_H

#include <stddef.h>
#include <stdint.h>

#include "zt_export.h"

typedef struct ENVIRON_DATA {
    uint8_t byKind; /* 4 by default */
    uint8_t byZero1[3];
    uint32_t uiVersion[3];  /* words 1..3; -1 means "to be filled" */
    uint8_t byOSVersion[4]; /* 1, major, minor, patch */
    char szCpuName[48];     /* not necessarily NUL-terminated */
    uint16_t usMemory[3];   /* physical, free, free+active+inactive+wired, MiB */
    uint8_t byZero2[2];
} ENVIRON_DATA;

#ifdef __cplusplus
static_assert(sizeof(ENVIRON_DATA) == 76, "environment record is 76 bytes");
static_assert(offsetof(ENVIRON_DATA, byOSVersion) == 16, "layout");
static_assert(offsetof(ENVIRON_DATA, usMemory) == 68, "layout");
#endif

/* Version word: major << 24 | minor << 16 | patch << 8 | build. */
#define ZTQ_VERSION_WORD(major, minor, patch, build)                                                                   \
    ((uint32_t)(((major)&0xFFu) << 24 | ((minor)&0xFFu) << 16 | ((patch)&0xFFu) << 8 | ((build)&0xFFu)))

/* Length of the short form: OS version, processor name and memory. */
#define ZTQ_ENVIRON_SHORT_SIZE 58

/* 1, then the major, minor and patch version of the operating system (the
 * kernel release here); 0, 0, 0 when the system does not give them. */
ZT_API void GetOSVersion(uint8_t out[4]);
/* The processor's brand string (48 bytes, not necessarily terminated); the
 * 12-byte vendor string when there is no brand string. */
ZT_API void GetCpuID(char out[48]);
/* Physical, free, and free + active + inactive + wired memory in MiB. */
ZT_API void GetMemory(uint16_t out[3]);
/* Fills the version words that hold -1 and the host fields; the kind and the
 * other version words are the caller's. */
ZT_API void ZTQ_SUB_OptionToEnvironData(ENVIRON_DATA *env, int bit);
/* Writes the 58-byte short form. */
ZT_API void ZTQ_SUB_GetEnvironData(unsigned char *out);

#endif

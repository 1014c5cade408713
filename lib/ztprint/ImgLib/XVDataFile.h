/* The driver folder and the shared pieces of its binary data files. */
#ifndef XV_DATA_FILE_H
#define XV_DATA_FILE_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "zt_export.h"

ZT_BEGIN_C

/* Writes the driver folder, ending with '/', into path (size bytes with the
 * NUL). 0, or -1 when it does not fit (path then holds an empty text). */
int XVGetDriverPath(char *path, size_t size);

/* Driver folder + name into path; 0, or -1 when it does not fit. */
int XVGetDriverFilePath(char *path, size_t size, const char *name);

/* The 116-byte header of the lookup-table, calibration, improvement and
 * chroma files; only the magic, the kind and the value bits are read. */
#define XV_HEADER_SIZE 116
typedef struct XV_FILE_HEADER {
    uint8_t magic[32];
    int32_t kind;
    int32_t bits;
} XV_FILE_HEADER;

/* Reads the header; 0, or -1 when the file ends before 116 bytes. */
int XVReadFileHeader(FILE *f, XV_FILE_HEADER *h);

/* 1 when the header starts with the magic text and its NUL (each format
 * compares exactly that many bytes). */
int XVHeaderHasMagic(const XV_FILE_HEADER *h, const char *magic);

/* Reads n little-endian uint16 values; 0, or -1 when the file ends first. */
int XVReadU16LE(FILE *f, uint16_t *out, size_t n);

/* One text line into buf (size bytes, always terminated, no newline); the
 * rest of a longer line is skipped so later lines keep their place. 0 at the
 * end of the file, else 1. */
int XVReadTextLine(FILE *f, char *buf, size_t size);

ZT_END_C

#endif

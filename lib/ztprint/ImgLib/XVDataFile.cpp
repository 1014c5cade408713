/*
 * Builds paths inside the driver folder and reads the shared parts of its data files: the header,
 * arrays of little-endian 16-bit values and text lines. Every reader works on an already open FILE
 * and reports a short file as -1 (or 0 for text lines).
 */
#include "XVDataFile.h"

#include <string.h>

#include "ZTQDriver.h"

int XVGetDriverPath(char *path, size_t size)
{
    // An empty name yields the folder alone.
    return XVGetDriverFilePath(path, size, "");
}

int XVGetDriverFilePath(char *path, size_t size, const char *name)
{
    if (!path || size == 0)
        return -1;
    const char *driver = ztq::DriverFolder();
    size_t folder = strlen(driver), len = strlen(name);
    // ">=" keeps room for the NUL. With size 16, a 10-byte folder and a 5-byte name take 15 bytes
    // and fit.
    if (folder + len >= size) {
        path[0] = '\0';
        return -1;
    }
    memcpy(path, driver, folder);
    memcpy(path + folder, name, len + 1);
    return 0;
}

static int32_t I32LE(const uint8_t *p)
{
    return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}

int XVReadFileHeader(FILE *f, XV_FILE_HEADER *h)
{
    uint8_t raw[XV_HEADER_SIZE];
    if (fread(raw, 1, sizeof raw, f) != sizeof raw)
        return -1;
    memcpy(h->magic, raw, sizeof h->magic);
    // Only kind and bits, little-endian at offsets 32 and 36; the rest of the 116 bytes is read
    // and dropped.
    h->kind = I32LE(raw + 32);
    h->bits = I32LE(raw + 36);
    return 0;
}

int XVHeaderHasMagic(const XV_FILE_HEADER *h, const char *magic)
{
    size_t len = strlen(magic) + 1;
    // len counts the NUL, so a magic of 32 characters or more never matches.
    return len <= sizeof h->magic && memcmp(h->magic, magic, len) == 0;
}

int XVReadU16LE(FILE *f, uint16_t *out, size_t n)
{
    uint8_t buf[512];
    while (n > 0) {
        // At most 256 values per read: n = 600 reads 256, 256, then 88.
        size_t chunk = n < sizeof buf / 2 ? n : sizeof buf / 2;
        if (fread(buf, 2, chunk, f) != chunk)
            return -1;
        for (size_t i = 0; i < chunk; ++i)
            out[i] = (uint16_t)(buf[2 * i] | buf[2 * i + 1] << 8);
        out += chunk;
        n -= chunk;
    }
    return 0;
}

int XVReadTextLine(FILE *f, char *buf, size_t size)
{
    size_t n = 0;
    int ch;
    int any = 0;
    while ((ch = fgetc(f)) != EOF) {
        any = 1;
        if (ch == '\n')
            break;
        // Characters beyond size-1 are consumed but dropped, keeping the next call at the next
        // line.
        if (n + 1 < size)
            buf[n++] = (char)ch;
    }
    if (size > 0)
        buf[n] = '\0';
    // A last line without a newline, or an empty line, still returns 1. With size 0, buf is never
    // written.
    return any;
}

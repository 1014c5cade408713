/*
 * Reads a trans file forward, one line record at a time, into a full-width line buffer that holds
 * 255 outside each record's span. OpenXVApplyTransFileParam checks the header and takes the width
 * from it. Get1LineTransFile advances currentLine and decodes raw or PackBits data. The
 * XVGetTransFile overloads call it until the wanted line is reached or passed. A read or format
 * error is kept in failed and returned by every later read, and the line buffer is reset to all
 * 255.
 */
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CallerFiles.h"
#include "XVTransFile.h"

struct _APPLY_TRANS_FILE_PARAM {
    FILE *file;
    int32_t currentLine; /* -1 before the first record, INT32_MAX past the end */
    int32_t spare;
    int32_t width;
    uint8_t *line;   /* the decoded line */
    uint8_t *packed; /* the record's bytes: PackBits is never decoded in place */
    int32_t failed;  /* a broken file stays broken */
};

namespace {

uint16_t Be16(const uint8_t *p)
{
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

uint32_t Be32(const uint8_t *p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           p[3];
}

bool IsRecord(const uint8_t *p, uint16_t code)
{
    return p[0] == '#' && p[1] == '#' && Be16(p + 2) == code;
}

// PackBits from src (n bytes) into exactly span bytes of dst.
bool Unpack(const uint8_t *src, int64_t n, uint8_t *dst, int64_t span)
{
    int64_t i = 0, o = 0;
    while (i < n) {
        const uint8_t c = src[i++];
        // A control byte c below 128 copies c + 1 literal bytes. Otherwise the next byte repeats
        // 257 - c times; for example, 253 gives four copies. Input and output bounds are checked
        // before each step.
        if (c < 128) {
            const int64_t len = c + 1;
            if (i + len > n || o + len > span)
                return false;
            std::memcpy(dst + o, src + i, static_cast<size_t>(len));
            i += len;
            o += len;
        } else {
            const int64_t len = 257 - c;
            if (i >= n || o + len > span)
                return false;
            std::memset(dst + o, src[i++], static_cast<size_t>(len));
            o += len;
        }
    }
    return o == span;
}

} // namespace

_APPLY_TRANS_FILE_PARAM *OpenXVApplyTransFileParam(const char *path, int8_t spare, int32_t *err)
{
    int32_t dummy;
    if (!err)
        err = &dummy;
    FILE *f = ztfile::OpenRegularStream(path);
    if (!f) {
        *err = XV_ERR_TRANS_OPEN;
        return nullptr;
    }
    uint8_t head[16];
    // The header is 16 bytes: an 8-byte record head, then 8 bytes of payload whose first two bytes
    // are the width.
    if (std::fread(head, 1, sizeof head, f) != sizeof head || !IsRecord(head, XV_TRANS_HEADER)) {
        std::fclose(f);
        *err = XV_ERR_TRANS_HEADER;
        return nullptr;
    }
    auto *r = static_cast<_APPLY_TRANS_FILE_PARAM *>(std::calloc(1, sizeof(_APPLY_TRANS_FILE_PARAM)));
    const int32_t width = Be16(head + 8);
    if (r) {
        // With width + 1 bytes, malloc never sees 0 for a zero width. packed never needs more than
        // span, which is at most width.
        r->line = static_cast<uint8_t *>(std::malloc(static_cast<size_t>(width) + 1));
        r->packed = static_cast<uint8_t *>(std::malloc(static_cast<size_t>(width) + 1));
    }
    if (!r || !r->line || !r->packed) {
        if (r) {
            std::free(r->line);
            std::free(r->packed);
        }
        std::free(r);
        std::fclose(f);
        *err = XV_ERR_TRANS_MEMORY;
        return nullptr;
    }
    r->file = f;
    r->currentLine = -1;
    r->spare = spare;
    r->width = width;
    std::memset(r->line, 255, static_cast<size_t>(width));
    *err = 0;
    return r;
}

int32_t CloseXVApplyTransFileParam(_APPLY_TRANS_FILE_PARAM *r)
{
    if (!r)
        return 0;
    std::fclose(r->file);
    std::free(r->line);
    std::free(r->packed);
    std::free(r);
    return 0;
}

int32_t XVGetTransFileWidth(const _APPLY_TRANS_FILE_PARAM *r)
{
    return r ? r->width : 0;
}

int32_t Get1LineTransFile(_APPLY_TRANS_FILE_PARAM *r)
{
    if (!r)
        return XV_ERR_TRANS_DECODE;
    if (r->failed)
        return r->failed;
    uint8_t rec[16];
    const size_t got = std::fread(rec, 1, sizeof rec, r->file);
    // Reading no bytes at all is a clean end. currentLine jumps past every line so the callers'
    // loops stop, and 0 is returned.
    if (got == 0) {
        r->currentLine = INT32_MAX;
        return 0;
    }
    int32_t rc = 0;
    if (got < sizeof rec || !IsRecord(rec, XV_TRANS_LINE)) {
        rc = XV_ERR_TRANS_LINE_RECORD;
    } else {
        r->currentLine = Be16(rec + 8);
        uint8_t head[12];
        if (std::fread(head, 1, sizeof head, r->file) != sizeof head || !IsRecord(head, XV_TRANS_DATA)) {
            rc = XV_ERR_TRANS_DATA_RECORD;
        } else {
            // The data length counts the 4 bytes of left and right, so n is the data alone. For
            // example, width 100 with left 10 and right 20 gives span 70: n 70 is raw, and n below
            // 70 is PackBits. If left and right sum past the width, span is negative and the
            // record fails here.
            const int64_t length = Be32(head + 4);
            const int64_t left = Be16(head + 8), right = Be16(head + 10);
            const int64_t span = r->width - left - right;
            const int64_t n = length - 4;
            if (n < 0 || span < n) {
                rc = XV_ERR_TRANS_DATA_LENGTH;
            } else {
                std::memset(r->line, 255, static_cast<size_t>(r->width));
                // Raw data goes straight into the line at left; shorter data is first read whole
                // into packed.
                if (n == span) {
                    if (std::fread(r->line + left, 1, static_cast<size_t>(n), r->file) != static_cast<size_t>(n))
                        rc = XV_ERR_TRANS_DATA_SHORT;
                } else if (std::fread(r->packed, 1, static_cast<size_t>(n), r->file) != static_cast<size_t>(n)) {
                    rc = XV_ERR_TRANS_DATA_SHORT;
                } else if (!Unpack(r->packed, n, r->line + left, span)) {
                    rc = XV_ERR_TRANS_DECODE;
                }
                // This skips the payload padding. For example, length 74 leaves 74 % 4 = 2, so 2
                // bytes are skipped.
                if (rc == 0 && length % 4 != 0) {
                    uint8_t pad[4];
                    const size_t skip = static_cast<size_t>(4 - length % 4);
                    // The last record may end without its padding.
                    if (std::fread(pad, 1, skip, r->file) != skip && !std::feof(r->file))
                        rc = XV_ERR_TRANS_DATA_SHORT;
                }
            }
        }
    }
    // currentLine may already name the failed record's line, so the buffer is blanked to keep that
    // line from showing partial data.
    if (rc != 0) {
        std::memset(r->line, 255, static_cast<size_t>(r->width));
        r->failed = rc;
    }
    return rc;
}

int32_t XVGetTransFile(_APPLY_TRANS_FILE_PARAM *r, int32_t width, int32_t firstLine, int32_t count, uint8_t *out)
{
    if (!r)
        return XV_ERR_TRANS_DECODE;
    if (width != r->width)
        return XV_ERR_TRANS_WIDTH;
    if (count <= 0)
        return 0;
    if (!out)
        return XV_ERR_TRANS_DECODE;
    for (int32_t i = 0; i < count; ++i) {
        const int64_t want = static_cast<int64_t>(firstLine) + i;
        while (r->currentLine < want) {
            const int32_t rc = Get1LineTransFile(r);
            // An error returns at once. Rows already written stay, and later rows are left
            // untouched.
            if (rc < 0)
                return rc;
        }
        uint8_t *row = out + static_cast<size_t>(width) * static_cast<size_t>(i);
        if (r->currentLine == want)
            std::memcpy(row, r->line, static_cast<size_t>(width));
        else
            std::memset(row, 255, static_cast<size_t>(width));
    }
    return 0;
}

int32_t XVGetTransFile(_APPLY_TRANS_FILE_PARAM *r, int32_t line, int32_t *length, uint8_t **data)
{
    if (!r)
        return XV_ERR_TRANS_DECODE;
    while (r->currentLine < line) {
        const int32_t rc = Get1LineTransFile(r);
        if (rc < 0)
            return rc;
    }
    // A line with no record, or one already passed, gives a length of 0 and null data.
    const bool have = r->currentLine == line;
    if (length)
        *length = have ? r->width : 0;
    if (data)
        *data = have ? r->line : nullptr;
    return 0;
}

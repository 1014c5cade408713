/*
 * Builds a trans file from RGB bands and sends it through an output callback. The open functions
 * reduce a pipeline or command writer to a callback, parameter and index, allocate the row buffers
 * and send the file header. XVMakeTransFile turns each row into mask values, trims the leading and
 * trailing 255 values, and sends a line record and a data record for any row that keeps another
 * value. A failed open returns the all-ones handle, which later calls reject, and a null callback
 * gives a handle that computes but writes nothing.
 */
#include <cstdlib>
#include <cstring>

#include "XVImgProcessInternal.h"
#include "XVSendCmdInternal.h"
#include "XVTransFile.h"

struct _MAKE_TRANS_FILE_PARAM {
    SENDDATA_PROC send; /* null: nothing is written */
    void *sendParam;
    int32_t index;
    uint8_t *line;   /* mask values of one row */
    uint8_t *packed; /* PackBits of one row's span */
    int32_t width;
};

namespace {

_MAKE_TRANS_FILE_PARAM *const kInvalid = reinterpret_cast<_MAKE_TRANS_FILE_PARAM *>(~uintptr_t{0});

bool Valid(const _MAKE_TRANS_FILE_PARAM *w)
{
    return w && w != kInvalid;
}

void PutBe16(uint8_t *p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

void PutRecordHead(uint8_t *p, uint16_t code, uint32_t length)
{
    p[0] = p[1] = '#';
    PutBe16(p + 2, code);
    p[4] = static_cast<uint8_t>(length >> 24);
    p[5] = static_cast<uint8_t>(length >> 16);
    p[6] = static_cast<uint8_t>(length >> 8);
    p[7] = static_cast<uint8_t>(length);
}

int32_t Send(const _MAKE_TRANS_FILE_PARAM *w, const uint8_t *data, size_t n, bool pad4)
{
    return w->send(data, static_cast<int32_t>(n), w->sendParam, pad4 ? 1 : 0, w->index, 0);
}

// Runs of three or more equal bytes repeat (at most 127 per control byte),
// other bytes go into literals of at most 128; fewer than three bytes left
// never start a run. Returns the encoded size.
size_t Pack(const uint8_t *src, size_t n, uint8_t *dst)
{
    size_t i = 0, o = 0;
    while (i < n) {
        // A run needs at least three equal bytes. For example, A A A A B C packs as 253 A (1 - 4
        // as a byte), then 1 B C: five bytes for six.
        if (n - i >= 3 && src[i] == src[i + 1] && src[i] == src[i + 2]) {
            size_t run = 3;
            while (i + run < n && src[i + run] == src[i])
                ++run;
            i += run;
            // Runs over 127 are split. For example, 128 equal bytes give 130 and the byte (127
            // copies), then 0 and the byte, which Unpack reads as a one-byte literal of the same
            // value.
            while (run > 0) {
                const size_t part = run > 127 ? 127 : run;
                dst[o++] = static_cast<uint8_t>(1 - static_cast<int>(part));
                dst[o++] = src[i - run];
                run -= part;
            }
            continue;
        }
        const size_t begin = i;
        // A literal stops at 128 bytes or where a run of three starts. Its control byte is its
        // length minus one, from 0 to 127.
        while (i < n && i - begin < 128 && !(n - i >= 3 && src[i] == src[i + 1] && src[i] == src[i + 2]))
            ++i;
        dst[o++] = static_cast<uint8_t>(i - begin - 1);
        std::memcpy(dst + o, src + begin, i - begin);
        o += i - begin;
    }
    return o;
}

} // namespace

_MAKE_TRANS_FILE_PARAM *OpenXVMakeTransFileParamToOutput(SENDDATA_PROC send, void *sendParam, int32_t index,
                                                         int32_t width, int32_t format, int32_t platen, uint32_t *err)
{
    uint32_t dummy;
    if (!err)
        err = &dummy;
    // The file keeps its width in 16 bits.
    if (width < 0 || width > 65535) {
        *err = static_cast<uint32_t>(XV_ERR_MAKE_TRANS_RANGE);
        return kInvalid;
    }
    auto *w = static_cast<_MAKE_TRANS_FILE_PARAM *>(std::calloc(1, sizeof(_MAKE_TRANS_FILE_PARAM)));
    const size_t n = static_cast<size_t>(width);
    if (w) {
        w->line = static_cast<uint8_t *>(std::malloc(n + 1));
        // Leaves room for the span plus one control byte per 128 literal bytes.
        w->packed = static_cast<uint8_t *>(std::malloc(n + n / 128 + 8));
    }
    if (!w || !w->line || !w->packed) {
        if (w) {
            std::free(w->line);
            std::free(w->packed);
        }
        std::free(w);
        *err = static_cast<uint32_t>(XV_ERR_MAKE_TRANS_MEMORY);
        return kInvalid;
    }
    w->send = send;
    w->sendParam = sendParam;
    w->index = index;
    w->width = width;
    if (send) {
        uint8_t head[16] = {};
        // The header is 16 bytes: a record head with payload length 8, then the width, the format
        // byte, the platen byte and four zeros.
        PutRecordHead(head, XV_TRANS_HEADER, 8);
        PutBe16(head + 8, static_cast<uint32_t>(width));
        head[10] = static_cast<uint8_t>(format);
        head[11] = static_cast<uint8_t>(platen);
        Send(w, head, sizeof head, true);
    }
    *err = 0;
    return w;
}

_MAKE_TRANS_FILE_PARAM *OpenXVMakeTransFileParamOnWriter(const _SENDCMD_PARAM *writer, int32_t width, int32_t format,
                                                         int32_t platen, uint32_t *err)
{
    if (writer == reinterpret_cast<const _SENDCMD_PARAM *>(intptr_t{-1})) {
        if (err)
            *err = static_cast<uint32_t>(XV_ERR_MAKE_TRANS_OUTPUT);
        return kInvalid;
    }
    if (!writer)
        return OpenXVMakeTransFileParamToOutput(nullptr, nullptr, 0, width, format, platen, err);
    return OpenXVMakeTransFileParamToOutput(writer->send, writer->sendParam, writer->index, width, format, platen, err);
}

_MAKE_TRANS_FILE_PARAM *OpenXVMakeTransFileParam(const _IMG_PROCESS_PARAM *pipeline, int32_t width, int32_t format,
                                                 int32_t platen, uint32_t *err)
{
    if (xvpage::IsNone(pipeline)) {
        if (err)
            *err = static_cast<uint32_t>(XV_ERR_MAKE_TRANS_OUTPUT);
        return kInvalid;
    }
    // A pipeline without writers falls back to the null writer, so its handle writes nothing.
    return OpenXVMakeTransFileParamOnWriter(pipeline->writerCount > 0 ? pipeline->writers[0] : nullptr, width, format,
                                            platen, err);
}

int32_t XVMakeTransFile(_MAKE_TRANS_FILE_PARAM *w, const uint8_t *rgb, const BAND_INFO *band, unsigned long firstLine)
{
    if (!Valid(w))
        return XV_ERR_MAKE_TRANS_HANDLE;
    if (!band || band->biHeight <= 0 || !rgb)
        return 0;
    if (band->biWidth != w->width)
        return XV_ERR_MAKE_TRANS_BAND_WIDTH;
    const size_t width = static_cast<size_t>(w->width);
    // Rows hold 3 bytes per pixel, padded to 4; for example, width 5 gives 15 bytes and a stride
    // of 16.
    const size_t stride = (width * 3 + 3) / 4 * 4;
    int32_t rc = 0;
    for (int32_t b = 0; b < band->biHeight; ++b) {
        const uint8_t *px = rgb + stride * static_cast<size_t>(b);
        for (size_t x = 0; x < width; ++x)
            w->line[x] = XVTransMaskValue(px + 3 * x);
        size_t left = 0, right = 0;
        while (left < width && w->line[left] == 255)
            ++left;
        if (left == width)
            continue;
        // Some value in this row is not 255, so this scan stops before reaching left.
        while (w->line[width - 1 - right] == 255)
            ++right;
        // The reader only moves forward, so bands must come in ascending firstLine order for their
        // lines to be found.
        const unsigned long lineNo = firstLine + static_cast<unsigned long>(b);
        // A line number the file cannot hold would land on another line.
        if (lineNo > 65535) {
            // The error is kept and returned after the band, and the other rows are still
            // processed.
            rc = XV_ERR_MAKE_TRANS_RANGE;
            continue;
        }
        // With a null callback, the row is still computed and range-checked but nothing is sent.
        if (!w->send)
            continue;
        uint8_t rec[16] = {};
        PutRecordHead(rec, XV_TRANS_LINE, 8);
        PutBe16(rec + 8, static_cast<uint32_t>(lineNo));
        Send(w, rec, sizeof rec, true);

        const size_t span = width - left - right;
        const uint8_t *data = w->line + left;
        size_t n = Pack(data, span, w->packed);
        // PackBits is used only when it is below 99 percent of the span. For example, span 200
        // uses a packed size up to 197 but sends 198 raw. Packed data therefore stays strictly
        // shorter than span, which is how the reader tells the two apart, and a span of 1 is
        // always sent raw.
        if (static_cast<uint64_t>(n) < static_cast<uint64_t>(span) * 99 / 100)
            data = w->packed;
        else
            n = span;
        uint8_t head[12];
        PutRecordHead(head, XV_TRANS_DATA, static_cast<uint32_t>(4 + n));
        PutBe16(head + 8, static_cast<uint32_t>(left));
        PutBe16(head + 10, static_cast<uint32_t>(right));
        // The 12-byte head is already aligned, so padding only the data brings the record to a
        // multiple of four. If the head send fails, the data is not sent.
        if (Send(w, head, sizeof head, false) >= 0)
            Send(w, data, n, true);
    }
    return rc;
}

int32_t CloseXVMakeTransFileParam(_MAKE_TRANS_FILE_PARAM *w)
{
    // Close only frees the buffers and sends nothing more.
    if (!Valid(w))
        return XV_ERR_MAKE_TRANS_CLOSE;
    std::free(w->line);
    std::free(w->packed);
    std::free(w);
    return 0;
}

/* Compression of one plane (PackBits or zlib, only when it pays) and the
 * records that carry it. */
#include <cstring>

#include "XVSetNLineInternal.h"

using namespace xvset;

int32_t XVPackBits(const uint8_t *in, int32_t n, uint8_t *out, int32_t capacity)
{
    if (n < 0 || capacity < 0 || (n > 0 && (in == nullptr || out == nullptr)))
        return -1;
    int32_t o = 0, lit = 0, litLen = 0;
    auto flush = [&]() {
        if (litLen == 0)
            return true;
        if (int64_t(o) + 1 + litLen > capacity)
            return false;
        out[o++] = uint8_t(litLen - 1);
        std::memcpy(out + o, in + lit, size_t(litLen));
        o += litLen;
        litLen = 0;
        return true;
    };
    int32_t i = 0;
    while (i < n) {
        const uint8_t b = in[i];
        if (i + 2 < n && in[i + 1] == b && in[i + 2] == b) {
            int32_t j = i + 3;
            while (j < n && in[j] == b)
                ++j;
            int32_t run = j - i;
            if (!flush())
                return -1;
            /* Runs are cut into pieces of 127; the rest takes the same header
             * rule, so a single byte left over becomes a literal of one. */
            while (run >= 128) {
                if (int64_t(o) + 2 > capacity)
                    return -1;
                out[o++] = 0x82;
                out[o++] = b;
                run -= 127;
            }
            if (int64_t(o) + 2 > capacity)
                return -1;
            out[o++] = uint8_t(1 - run);
            out[o++] = b;
            i = j;
            continue;
        }
        /* Anything shorter than a run of three, pairs included, stays literal. */
        if (litLen == 0)
            lit = i;
        if (++litLen == 128 && !flush())
            return -1;
        ++i;
    }
    return flush() ? o : -1;
}

namespace xvset {

int32_t Compress(_SET_NLINE_PARAM *s, const uint8_t *data, int32_t n)
{
    if (s->compression == 1) {
        /* Worth it only below the ratio; an encoding that would outgrow the
         * data is dropped, never sent cut short. */
        const int64_t limit = int64_t(n) * s->ratio / 100 - 2; /* longest form that pays */
        if (limit < 0)
            return -1;
        return XVPackBits(data, n, s->buffer, int32_t(limit < n ? limit : n));
    }
    if (s->compression == 2 && s->zReady && n > 0) {
        if (deflateReset(&s->z) != Z_OK)
            return -1;
        s->z.next_in = const_cast<Bytef *>(data);
        s->z.avail_in = uInt(n);
        s->z.next_out = s->buffer;
        s->z.avail_out = uInt(n);
        int zr;
        do {
            zr = deflate(&s->z, Z_FINISH);
        } while (zr == Z_OK && s->z.avail_out > 0);
        if (zr != Z_STREAM_END)
            return -1;
        return int32_t(s->z.total_out);
    }
    return -1;
}

} // namespace xvset

int32_t TiffAndSend(_SET_NLINE_PARAM *s, int8_t *lineSent, const uint8_t *bytes, int32_t count, int32_t slot,
                    int32_t left, int32_t right, int8_t whiteChannels)
{
    if (IsNone(s) || lineSent == nullptr || count < 0 || count > s->bytesPerLine || left < 0 || right < 0 ||
        int64_t(left) + right > count || (count > 0 && bytes == nullptr))
        return XV_ERR_SET_LINE;
    if (!*lineSent) {
        int32_t rc = XVSendLineNoCmd(s->writer, s->lineCount);
        if (rc != 0)
            return rc;
        *lineSent = 1;
        if (s->lineCount < s->firstLine)
            s->firstLine = s->lineCount;
        if (s->lineCount > s->lastLine)
            s->lastLine = s->lineCount;
    }
    const uint8_t *data = bytes + left;
    int32_t n = count - left - right;
    if (s->compression != 0) {
        int32_t packed = Compress(s, data, n);
        if (packed >= 0) {
            if (!s->inForce) {
                int32_t rc = XVSendCompressionCmd(s->writer, COMPRESSION_TYPE(s->compression));
                if (rc != 0)
                    return rc;
                s->inForce = 1;
            }
            data = s->buffer;
            n = packed;
        } else if (s->inForce) {
            int32_t rc = XVSendCompressionCmd(s->writer, XV_COMPRESSION_OFF);
            if (rc != 0)
                return rc;
            s->inForce = 0;
        }
    }
    return XVSendRasterCmd(s->writer, data, n, slot, left, right, BINARIZATION_TYPE(s->type), whiteChannels);
}

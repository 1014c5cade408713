/* The trailer: layer layout, dot count, preview record, temporary-file
 * flushes and the job end. Trailer records always go to the job's output. */
#include <cmath>
#include <cstring>

#include "XVSendCmdInternal.h"

using namespace xvsend;

namespace {

constexpr int32_t kOutput = 0;
// Fixed part of the trailer length used by XVSendEndJobCmd: an 8-byte record head plus the whole
// dot-count record. The 32 bytes per layer and the preview size are added there.
constexpr uint32_t kTrailerFixed = 8 + XV_STREAM_DOT_COUNT_SIZE;

/* An ink estimate as the printer takes it: tenths, rounded half up. */
uint32_t Estimate(float x)
{
    // NaN, zero and negative estimates give 0. Otherwise the result is x/10 rounded half up: 24
    // gives 2.9 and so 2, while 25 gives exactly 3. Values from 2^32 up saturate rather than reach
    // an out-of-range conversion.
    if (!(x > 0.0f))
        return 0;
    float v = (x + 5.0f) / 10.0f;
    if (!(v < 4294967296.0f))
        return UINT32_MAX;
    return uint32_t(v);
}

// Counters are read as unsigned, so the sums below wrap modulo 2^32 instead of overflowing a
// signed int.
uint32_t U(const int32_t *c, int i)
{
    return uint32_t(c[i]);
}

} // namespace

int32_t XVSendJobLayoutCmd(_SENDCMD_PARAM *w, int32_t layerCount)
{
    if (IsNone(w))
        return XV_ERR_SEND_TRAILER_NULL;
    // A negative count is refused, since its unsigned product would announce a huge length.
    if (layerCount < 0)
        return XV_ERR_SEND_TRAILER;
    uint8_t head[8];
    // Only the head goes out here. Its length promises 32 bytes per layer, for example 96 for
    // three layers, which matches one 32-byte XVSendJobLayoutCmd_BODY per layer.
    PutRecordHead(head, XVCMD_CODE_JOB_LAYOUT, uint32_t(32) * uint32_t(layerCount));
    return SendPlain(w, head, sizeof head, kOutput, XV_ERR_SEND_TRAILER);
}

int32_t XVSendJobLayoutCmd_BODY(_SENDCMD_PARAM *w)
{
    if (IsNone(w))
        return XV_ERR_SEND_LAYOUT_BODY_NULL;
    // Zero-filled so that bytes 20..21 and 28..31, which no field writes, go out as zero.
    uint8_t body[32] = {};
    std::memcpy(body, w->layerPayload, 16);
    PutBE32(body + 16, w->blockSize);
    PutBE16(body + 22, uint32_t(w->firstLine));
    PutBE32(body + 24, uint32_t(w->lineRecords));
    return SendPlain(w, body, sizeof body, kOutput, XV_ERR_SEND_LAYOUT_BODY);
}

int32_t XVSendDotNumCmd(_SENDCMD_PARAM *w, const int32_t c[24], const float e[8], int8_t whiteChannels)
{
    if (IsNone(w) || c == nullptr || e == nullptr)
        return XV_ERR_SEND_TRAILER_NULL;
    uint8_t rec[XV_STREAM_DOT_COUNT_SIZE];
    PutRecordHead(rec, XVCMD_CODE_DOT_COUNT, XV_STREAM_DOT_COUNT_SIZE - 8);
    uint8_t *p = rec + 8;
    /* Counter triples 0..3 are K, Y, C, M; 4 and 5 the white slots. */
    if (whiteChannels) {
        // With whiteChannels set, entries 0..3 take the colour triples in K, M, C, Y order and
        // entries 4..7 stay zero.
        const int triple[4] = {0, 3, 2, 1};
        for (int i = 0; i < 4; ++i)
            SetDotNum_OneColor(i, U(c, 3 * triple[i]), U(c, 3 * triple[i] + 1), U(c, 3 * triple[i] + 2), p + 16 * i);
        for (int i = 4; i < 8; ++i)
            SetDotNum_OneColor(i, 0, 0, 0, p + 16 * i);
    } else {
        // Otherwise each of entries 0..3 gets the same white total (c[12..14] plus c[15..17]), and
        // entries 4..7 take the colours in K, M, C, Y order.
        for (int i = 0; i < 4; ++i)
            SetDotNum_OneColor(i, U(c, 12) + U(c, 15), U(c, 13) + U(c, 16), U(c, 14) + U(c, 17), p + 16 * i);
        const int triple[4] = {0, 3, 2, 1};
        for (int i = 0; i < 4; ++i)
            SetDotNum_OneColor(4 + i, U(c, 3 * triple[i]), U(c, 3 * triple[i] + 1), U(c, 3 * triple[i] + 2),
                               p + 16 * (4 + i));
    }
    // For example, e[4]+e[5] = 10 is scaled to 40 and sent as 4.
    PutBE32(p + 128, Estimate((e[4] + e[5]) * 4.0f));
    PutBE32(p + 132, Estimate(e[0] + e[1] + e[2] + e[3]));
    return SendPlain(w, rec, sizeof rec, kOutput, XV_ERR_SEND_TRAILER);
}

int32_t XVSendPreviewRecord(_SENDCMD_PARAM *w, const uint8_t *png, int32_t n, uint32_t *size)
{
    if (IsNone(w))
        return XV_ERR_SEND_PREVIEW_NULL;
    if (n < 0 || (n > 0 && png == nullptr))
        return XV_ERR_SEND_PREVIEW;
    uint8_t head[8];
    PutRecordHead(head, XVCMD_CODE_PREVIEW, uint32_t(n));
    if (!Send(w, head, sizeof head, false, kOutput) || !Send(w, png, size_t(n), true, kOutput))
        return XV_ERR_SEND_PREVIEW;
    // The record's stream size: the 8-byte head plus the payload length after Round4. A null size
    // skips it.
    if (size)
        *size = uint32_t(8 + Round4(uint64_t(n)));
    return Checksum(w, head, sizeof head, png, size_t(n));
}

int32_t XVSendTempFileData(_SENDCMD_PARAM *w)
{
    if (IsNone(w))
        return XV_ERR_SEND_TEMP_FILE_NULL;
    if (w->send == nullptr)
        return XV_ERR_SEND_TEMP_FILE_NULL;
    // Null data, zero length and final flag 1 on this writer's index make the flush call. Positive
    // returns count as success.
    int32_t rc = w->send(nullptr, 0, w->sendParam, 0, w->index, 1);
    return rc < 0 ? rc : 0;
}

int32_t XVSendEndJobCmd(_SENDCMD_PARAM *w, int32_t layerCount, uint32_t previewSize)
{
    if (IsNone(w))
        return XV_ERR_SEND_END_JOB_NULL;
    uint8_t rec[XV_STREAM_JOB_END_SIZE] = {0x1B, 0x7C, 0x31, 0x30, 0x24};
    PutLE32(rec + 8, w->jobId);
    // Worked in 64 bits and cut to 32 on write. Two layers and a 1012-byte preview give 64 +
    // kTrailerFixed + 1012. jobId above is little-endian, while this length is big-endian.
    uint64_t trailer = uint64_t(32) * uint32_t(layerCount) + kTrailerFixed + previewSize;
    PutBE32(rec + 12, uint32_t(trailer));
    return SendPlain(w, rec, sizeof rec, kOutput, XV_ERR_SEND_END_JOB);
}

/* Writer lifecycle, the callback, checksums and zero runs. */
#include <cstdlib>
#include <cstring>

#include "XVSendCmdInternal.h"

namespace xvsend {

// Each byte lands in the lane of its position modulo 4, so shifting the lanes by 24, 16, 8 and 0
// gives the sum of the big-endian words, with a short tail counting as a zero-filled word; the
// bytes 01 02 03 04 05 give lanes 6, 2, 3, 4, a word sum of 0x06020304 (0x01020304 + 0x05000000)
// and a byte sum of 15. Sums wrap at 32 bits.
void AddSums(Sums &s, const uint8_t *p, size_t n)
{
    /* Four lanes, one per byte position in a word; both sums follow from them. */
    uint64_t l0 = 0, l1 = 0, l2 = 0, l3 = 0;
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        l0 += p[i];
        l1 += p[i + 1];
        l2 += p[i + 2];
        l3 += p[i + 3];
    }
    // At most three bytes remain here, so the fourth lane never takes a tail byte.
    if (i < n)
        l0 += p[i];
    if (i + 1 < n)
        l1 += p[i + 1];
    if (i + 2 < n)
        l2 += p[i + 2];
    s.words += uint32_t(l0 << 24) + uint32_t(l1 << 16) + uint32_t(l2 << 8) + uint32_t(l3);
    s.bytes += uint32_t(l0 + l1 + l2 + l3);
}

// The callback takes a 32-bit length, so longer pieces are refused before the call; any negative
// callback result counts as a refusal.
bool Send(_SENDCMD_PARAM *w, const uint8_t *p, size_t n, bool pad4, int32_t index)
{
    if (w->send == nullptr || n > size_t(INT32_MAX))
        return false;
    return w->send(p, int32_t(n), w->sendParam, pad4 ? 1 : 0, index, 0) >= 0;
}

// The head must be a multiple of 4 bytes so that the data's bytes fall in the lanes of their
// record positions. The counters below are updated even when the checksum record fails or the mode
// is unknown, and the error is still returned.
int32_t Checksum(_SENDCMD_PARAM *w, const uint8_t *head, size_t headLen, const uint8_t *data, size_t dataLen)
{
    Sums s;
    AddSums(s, head, headLen);
    // The head-only callers pass null data with length 0.
    if (dataLen)
        AddSums(s, data, dataLen);
    uint32_t words = s.words;
    int32_t rc = 0;
    if (w->checksumMode == 1) {
        // The sequence is raised before it is written, so a writer's first checksum record carries
        // 1.
        w->checksumSequence += 1;
        // This record carries a 16-bit length of 8 in bytes 4-5, the sequence at 6, the word sum
        // at 10 and two zero bytes at the end.
        uint8_t rec[16] = {'#', '#', 0x00, XVCMD_CODE_CHECKSUM, 0x00, 0x08};
        PutBE32(rec + 6, uint32_t(w->checksumSequence));
        PutBE32(rec + 10, words);
        if (!Send(w, rec, sizeof rec, true, w->index)) {
            rc = XV_ERR_SEND_CHECKSUM;
        } else {
            // The checksum record's own 16 bytes go into sendSize, and its words go into the
            // total, so the job checksum also covers these records; blockSize does not include
            // them.
            w->sendSize += sizeof rec;
            Sums c;
            AddSums(c, rec, sizeof rec);
            words += c.words;
        }
    } else if (w->checksumMode != 0) {
        rc = XV_ERR_SEND_CHECKSUM_MODE;
    }
    w->checksumTotal += words;
    w->byteSum += s.bytes;
    // Each record is counted rounded up to 4 bytes: an 8-byte head with 13 bytes of text counts as
    // 24.
    uint64_t rounded = Round4(uint64_t(headLen) + dataLen);
    w->blockSize += uint32_t(rounded);
    w->sendSize += rounded;
    return rc;
}

int32_t SendChecked(_SENDCMD_PARAM *w, const uint8_t *p, size_t n, int32_t failCode)
{
    if (!Send(w, p, n, true, w->index))
        return failCode;
    return Checksum(w, p, n, nullptr, 0);
}

// Only sendSize moves; checksumTotal, byteSum and blockSize stay as they were.
int32_t SendPlain(_SENDCMD_PARAM *w, const uint8_t *p, size_t n, int32_t index, int32_t failCode)
{
    if (!Send(w, p, n, true, index))
        return failCode;
    w->sendSize += Round4(n);
    return 0;
}

} // namespace xvsend

using namespace xvsend;

// calloc leaves every counter and the sequence at 0. When it fails, the all-ones pointer that
// IsNone refuses is returned; rc may be null. A negative checksumMode becomes a large unsigned
// mode, which Checksum reports as unknown.
_SENDCMD_PARAM *OpenXVSendCmd(void *sendParam, SENDDATA_PROC send, int8_t checksumMode, int8_t directionFlag,
                              int32_t index, int32_t *rc)
{
    auto *w = static_cast<_SENDCMD_PARAM *>(std::calloc(1, sizeof(_SENDCMD_PARAM)));
    if (rc)
        *rc = w ? 0 : XV_ERR_SEND_OPEN;
    if (!w)
        return reinterpret_cast<_SENDCMD_PARAM *>(intptr_t(-1));
    w->sendParam = sendParam;
    w->send = send;
    w->checksumMode = uint8_t(checksumMode);
    w->directionFlag = directionFlag != 0;
    w->index = index;
    return w;
}

int32_t CloseXVSendCmd(_SENDCMD_PARAM *w)
{
    if (IsNone(w))
        return XV_ERR_SEND_CLOSE_NULL;
    std::free(w);
    return 0;
}

uint64_t GetXVSendSize(const _SENDCMD_PARAM *w)
{
    return IsNone(w) ? 0 : w->sendSize;
}

// Bookkeeping only; nothing is sent. A zero length with null data is allowed.
int32_t XVChksum(_SENDCMD_PARAM *w, const uint8_t *data, int32_t n)
{
    if (IsNone(w) || n < 0 || (n > 0 && data == nullptr))
        return XV_ERR_SEND_CHECKSUM;
    return Checksum(w, data, size_t(n), nullptr, 0);
}

namespace {
// One shared buffer of zeros long enough for the longest run, so a zero run never allocates.
const uint8_t kZeros[XV_STREAM_MAX_ZERO_RUN] = {};
}

int32_t XVSendNULLCmd(_SENDCMD_PARAM *w, int32_t n)
{
    if (IsNone(w) || n < 0 || n > XV_STREAM_MAX_ZERO_RUN)
        return XV_ERR_SEND_ZERO_RUN;
    return SendPlain(w, kZeros, size_t(n), w->index, XV_ERR_SEND_ZERO_RUN);
}

// The 2048 closing zeros are counted through the constant, not through `total`; for a total of
// 30000, 32048 % 10240 is 1328, so 8912 more zeros follow. The padding is at most 10239, within
// the zero-run limit.
int32_t XVSendLastNULL(_SENDCMD_PARAM *w, uint64_t total)
{
    if (IsNone(w))
        return XV_ERR_SEND_LAST_NULL;
    int32_t rc = XVSendNULLCmd(w, XV_STREAM_CLOSING_ZEROS);
    if (rc != 0)
        return rc;
    uint64_t r = (total + XV_STREAM_CLOSING_ZEROS) % XV_STREAM_BLOCK;
    if (r > 0)
        rc = XVSendNULLCmd(w, int32_t(XV_STREAM_BLOCK - r));
    return rc;
}

int32_t XVSendJobChkSumCmd(_SENDCMD_PARAM *w, const _SENDCMD_PARAM *w2)
{
    if (IsNone(w))
        return XV_ERR_SEND_JOB_CHECKSUM_NULL;
    // The two totals add with 32-bit wrap; a null or all-ones second writer adds nothing.
    uint32_t total = w->checksumTotal + (IsNone(w2) ? 0u : w2->checksumTotal);
    uint8_t rec[16] = {'#', '#', 0x00, XVCMD_CODE_JOB_CHECKSUM, 0x00, 0x08};
    PutBE32(rec + 6, total);
    // The record goes to index 0 whatever the writer's index is, and it is not checksummed.
    return SendPlain(w, rec, sizeof rec, 0, XV_ERR_SEND_JOB_CHECKSUM);
}

int32_t XVGetWhetherBeforePrint(const _SENDCMD_PARAM *w, int8_t *out)
{
    if (IsNone(w) || out == nullptr)
        return XV_ERR_SEND_BEFORE_PRINT_NULL;
    *out = int8_t(w->beforePrint);
    return 0;
}

void SetDotNum_OneColor(int32_t entry, uint32_t a, uint32_t b, uint32_t c, uint8_t *out)
{
    if (out == nullptr)
        return;
    // Bytes 1-3 stay zero; the entry number fills byte 0, and the three counts follow big-endian.
    std::memset(out, 0, 16);
    out[0] = uint8_t(entry);
    PutBE32(out + 4, a);
    PutBE32(out + 8, b);
    PutBE32(out + 12, c);
}

void XVPutPlatenFigure(int32_t value, uint8_t *out)
{
    // 1000 gives 03 E8.
    out[0] = uint8_t(uint32_t(value / 256));
    out[1] = uint8_t(value & 0xFF);
}

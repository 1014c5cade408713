// The output sink: writes, padding and the temporary files of further layers.
#include "SendData.h"

#include <cstdlib>

#include "print_operation.h"

namespace {

constexpr size_t kCopyChunk = 2048;
const uint8_t kZeros[4] = {};

bool IsNone(const SENDDATA_PARAM *s)
{
    return s == nullptr || s == reinterpret_cast<const SENDDATA_PARAM *>(intptr_t(-1));
}

// Writes the bytes and, when asked, zero bytes up to the next 4-byte
// boundary; the residue counts for the output and the temporary files alike.
int32_t WritePadded(SENDDATA_PARAM *s, FILE *to, const uint8_t *data, int32_t length, bool pad, int32_t failure)
{
    if (length < 0 || (length > 0 && !data))
        return failure;
    if (WriteSendData(data, length, to) != length)
        return failure;
    s->iResidue = (s->iResidue + length % 4) % 4;
    if (pad && s->iResidue != 0) {
        const int32_t n = 4 - s->iResidue;
        if (WriteSendData(kZeros, n, to) != n)
            return failure;
        s->iResidue = 0;
    }
    return 0;
}

int32_t SendToSpooler(SENDDATA_PARAM *s, const uint8_t *data, int32_t length, bool pad)
{
    return WritePadded(s, s->pOutput, data, length, pad, ZT_ERR_SINK_OUTPUT);
}

int32_t FileOutData(SENDDATA_PARAM *s, const uint8_t *data, int32_t length, bool pad, int32_t index)
{
    if (index < 1 || index > 3 || !s->pTemp[index - 1])
        return ZT_ERR_SINK_TEMP_NONE;
    return WritePadded(s, s->pTemp[index - 1], data, length, pad, ZT_ERR_SINK_TEMP);
}

// Appends a temporary file to the output and closes it. A temporary file
// that cannot be flushed or read back whole fails the copy rather than leave
// a layer cut short in the stream.
int32_t SendTmpData(SENDDATA_PARAM *s, int32_t index)
{
    if (index < 1 || index > 3 || !s->pTemp[index - 1])
        return ZT_ERR_SINK_COPY_NONE;
    FILE *f = s->pTemp[index - 1];
    int32_t rc = 0;
    if (std::fflush(f) != 0 || std::fseek(f, 0, SEEK_SET) != 0)
        rc = ZT_ERR_SINK_COPY;
    uint8_t chunk[kCopyChunk];
    while (rc == 0) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, f);
        if (got > 0 && WriteSendData(chunk, int32_t(got), s->pOutput) != int32_t(got))
            rc = ZT_ERR_SINK_COPY;
        if (got < sizeof chunk)
            break;
    }
    if (rc == 0 && std::ferror(f))
        rc = ZT_ERR_SINK_COPY;
    std::fclose(f);
    s->pTemp[index - 1] = nullptr;
    return rc;
}

} // namespace

SENDDATA_PARAM *OpenSendDataParam(FILE *output)
{
    auto *s = static_cast<SENDDATA_PARAM *>(std::calloc(1, sizeof(SENDDATA_PARAM)));
    if (!s)
        return reinterpret_cast<SENDDATA_PARAM *>(intptr_t(-1));
    s->pOutput = output;
    for (FILE *&t : s->pTemp) {
        if (!(t = std::tmpfile())) {
            CloseXVSendDataParam(s);
            return reinterpret_cast<SENDDATA_PARAM *>(intptr_t(-1));
        }
    }
    return s;
}

int32_t CloseXVSendDataParam(SENDDATA_PARAM *s)
{
    if (IsNone(s))
        return ZT_ERR_SINK_NULL;
    for (FILE *t : s->pTemp)
        if (t)
            std::fclose(t);
    std::free(s);
    return 0;
}

int32_t XVSendData(const uint8_t *data, int32_t length, void *param, int8_t pad, int32_t index, int8_t flush)
{
    auto *s = static_cast<SENDDATA_PARAM *>(param);
    if (flush)
        return IsNone(s) ? ZT_ERR_SINK_COPY_NONE : SendTmpData(s, index);
    if (index == 0)
        return IsNone(s) ? ZT_ERR_SINK_OUTPUT : SendToSpooler(s, data, length, pad != 0);
    return IsNone(s) ? ZT_ERR_SINK_TEMP_NONE : FileOutData(s, data, length, pad != 0, index);
}

int32_t WriteSendData(const uint8_t *data, int32_t length, FILE *stream)
{
    if (length <= 0)
        return 0;
    if (!data)
        return 0;
    if (!stream)
        return ztplat::WriteCurrentDocument(data, size_t(length)) ? length : 0;
    return int32_t(std::fwrite(data, 1, size_t(length), stream));
}

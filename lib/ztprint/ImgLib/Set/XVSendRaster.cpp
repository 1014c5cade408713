/* The records of a layer's body: compression switches, line numbers, raster
 * lines and the end of graphics. */
#include <cstring>

#include "XVSendCmdInternal.h"

using namespace xvsend;

namespace xvsend {

int32_t SendCompression(_SENDCMD_PARAM *w, int32_t type)
{
    if (IsNone(w))
        return XV_ERR_SEND_COMPRESSION_NULL;
    if (type < 0 || type > 2)
        return XV_ERR_SEND_COMPRESSION_TYPE;
    uint8_t rec[16] = {'#', '#', 0x00, XVCMD_CODE_COMPRESSION, 0x00, 0x00, 0x00, 0x08, uint8_t(type)};
    return SendChecked(w, rec, sizeof rec, type == 0 ? XV_ERR_SEND_COMPRESSION_OFF : XV_ERR_SEND_COMPRESSION_ON);
}

} // namespace xvsend

namespace {

/* Raster codes by slot; white channels turn the colour slots into the four
 * white channels and drop the white slots. */
constexpr uint16_t kSlotCode[6] = {XVCMD_K, XVCMD_Y, XVCMD_C, XVCMD_M, XVCMD_W4CH_A, XVCMD_W4CH_B};
constexpr uint16_t kWhiteChannelCode[4] = {XVCMD_W1, XVCMD_W2, XVCMD_W3, XVCMD_W4};

/* Bytes to pixels: two bits per pixel for the four-level planes. */
int PixelShift(int32_t type, int32_t slot)
{
    if (type == 3 || type == 4 || (type == 5 && slot <= 3))
        return 2;
    return 3;
}

void PutOffset(uint8_t *p, int64_t pixels)
{
    /* The field is 16 bits wide; the platen's widest line fits. */
    XVPutPlatenFigure(int32_t(pixels & 0xFFFF), p);
}

} // namespace

int32_t XVSendCompressionCmd(_SENDCMD_PARAM *w, COMPRESSION_TYPE type)
{
    return SendCompression(w, int32_t(type));
}

int32_t XVSendCompressionTypeCmd(_SENDCMD_PARAM *w, COMPRESSION_TYPE type)
{
    return SendCompression(w, int32_t(type));
}

int32_t XVSendRasterCmd(_SENDCMD_PARAM *w, const uint8_t *data, int32_t n, int32_t slot, int32_t left, int32_t right,
                        BINARIZATION_TYPE type, int8_t whiteChannels)
{
    if (IsNone(w))
        return XV_ERR_SEND_RASTER_NULL;
    if (slot < 0 || slot > 5)
        return XV_ERR_SEND_RASTER_SLOT;
    uint16_t code = kSlotCode[slot];
    if (whiteChannels) {
        if (slot >= 4)
            return 0;
        code = kWhiteChannelCode[slot];
    }
    if (n < 0 || (n > 0 && data == nullptr) || left < 0 || right < 0 || int64_t(n) + 4 > INT32_MAX)
        return XV_ERR_SEND_RASTER;
    const int shift = PixelShift(int32_t(type), slot);
    uint8_t head[12];
    PutRecordHead(head, code, uint32_t(n) + 4);
    PutOffset(head + 8, int64_t(left) << shift);
    PutOffset(head + 10, int64_t(right) << shift);
    if (!Send(w, head, sizeof head, false, w->index) || !Send(w, data, size_t(n), true, w->index))
        return XV_ERR_SEND_RASTER;
    w->beforePrint = 0;
    return Checksum(w, head, sizeof head, data, size_t(n));
}

int32_t XVSendLineNoCmd(_SENDCMD_PARAM *w, int32_t line)
{
    if (IsNone(w))
        return XV_ERR_SEND_LINE_NUMBER_NULL;
    uint8_t rec[16] = {'#', '#', 0x00, XVCMD_CODE_LINE_NUMBER, 0x00, 0x00, 0x00, 0x08};
    PutBE16(rec + 8, uint32_t(line));
    int32_t rc = SendChecked(w, rec, sizeof rec, XV_ERR_SEND_LINE_NUMBER);
    if (rc == XV_ERR_SEND_LINE_NUMBER)
        return rc;
    w->lineRecords += 1;
    if (w->beforePrint)
        w->firstLine = line;
    return rc;
}

int32_t XVSendEndGraphicCmd(_SENDCMD_PARAM *w)
{
    if (IsNone(w))
        return XV_ERR_SEND_END_GRAPHICS_NULL;
    uint8_t rec[8 + 16] = {};
    PutRecordHead(rec, XVCMD_CODE_END_GRAPHICS, 16);
    PutBE16(rec + 8 + 2, uint32_t(w->firstLine));
    return SendChecked(w, rec, sizeof rec, XV_ERR_SEND_END_GRAPHICS);
}

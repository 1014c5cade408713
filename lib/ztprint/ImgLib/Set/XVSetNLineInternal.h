/* The setter's state and its plane helpers. */
#ifndef XV_SET_NLINE_INTERNAL_H
#define XV_SET_NLINE_INTERNAL_H

#include <zlib.h>

#include "XVSendCmd.h"
#include "XVSetNLine.h"

struct _SET_NLINE_PARAM {
    int32_t dots[24];
    int32_t lineCount;
    _SENDCMD_PARAM *writer;
    int32_t type;        /* BINARIZATION_TYPE */
    int32_t compression; /* COMPRESSION_TYPE configured */
    int32_t ratio;
    uint8_t *buffer; /* bytesPerLine + 1 */
    int32_t bytesPerLine;
    uint8_t inForce; /* the stream is in the configured compression */
    int32_t planeMask;
    int32_t sizeMask;
    LAYER_INFO layer;
    WHITEDATA_TYPE white;
    int32_t firstLine;
    int32_t lastLine;
    bool zReady;
    z_stream z;
    uint8_t sizeMaskTable[256];
};

namespace xvset {

inline bool IsNone(const _SET_NLINE_PARAM *s)
{
    return s == nullptr || s == reinterpret_cast<const _SET_NLINE_PARAM *>(intptr_t(-1));
}

/* Two bits per pixel on this slot. */
inline bool TwoBitSlot(int32_t type, int32_t slot)
{
    if (type == 3 || type == 4)
        return true;
    return type == 5 && slot <= 3;
}

/* Adds the dots of one plane to counters c[0..2]: values 3, 2, 1 for two-bit
 * planes, set bits into c[0] otherwise. */
void CountDots(const uint8_t *p, int32_t n, bool twoBit, int32_t *c);

/* The compressed form of `data` in the setter's buffer, or -1 when the raw
 * bytes are to be sent. */
int32_t Compress(_SET_NLINE_PARAM *s, const uint8_t *data, int32_t n);

} // namespace xvset

#endif

/* The writer's state and the record helpers shared by its files. */
#ifndef XV_SEND_CMD_INTERNAL_H
#define XV_SEND_CMD_INTERNAL_H

#include <stddef.h>
#include <stdint.h>

#include "XVSendCmd.h"

struct _SENDCMD_PARAM {
    void *sendParam;
    SENDDATA_PROC send;
    int32_t checksumSequence;
    uint8_t checksumMode;
    uint8_t directionFlag;
    uint32_t checksumTotal;
    int32_t index;
    uint32_t byteSum;
    uint32_t blockSize; /* format field: 32-bit and wraps */
    uint64_t sendSize;  /* 64-bit: feeds the closing padding */
    int32_t lineRecords;
    uint8_t beforePrint;
    int32_t firstLine;
    uint32_t jobId;
    uint8_t layerPayload[16];
};

namespace xvsend {

inline bool IsNone(const _SENDCMD_PARAM *w)
{
    return w == nullptr || w == reinterpret_cast<const _SENDCMD_PARAM *>(intptr_t(-1));
}

inline uint64_t Round4(uint64_t n)
{
    return (n + 3) & ~uint64_t(3);
}

inline void PutBE16(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

inline void PutBE32(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

inline void PutLE32(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

/* "##", code, 32-bit payload length. */
inline void PutRecordHead(uint8_t *p, uint16_t code, uint32_t length)
{
    p[0] = '#';
    p[1] = '#';
    PutBE16(p + 2, code);
    PutBE32(p + 4, length);
}

/* Word sum (big-endian 32-bit words, last one zero-filled) and byte sum of
 * a piece that starts on a word boundary of its record. */
struct Sums {
    uint32_t words = 0;
    uint32_t bytes = 0;
};
void AddSums(Sums &s, const uint8_t *p, size_t n);

/* Hands one piece to the callback; false when it refuses. */
bool Send(_SENDCMD_PARAM *w, const uint8_t *p, size_t n, bool pad4, int32_t index);

/* A record of one piece to the writer's own index (or `index`), checksummed:
 * `failCode` when the callback refuses, else the checksum step's result. */
int32_t SendChecked(_SENDCMD_PARAM *w, const uint8_t *p, size_t n, int32_t failCode);

/* Checksum bookkeeping over a record given as head and data pieces (the head
 * a multiple of 4 bytes). */
int32_t Checksum(_SENDCMD_PARAM *w, const uint8_t *head, size_t headLen, const uint8_t *data, size_t dataLen);

/* A record not checksummed: sent to `index`, its rounded size counted. */
int32_t SendPlain(_SENDCMD_PARAM *w, const uint8_t *p, size_t n, int32_t index, int32_t failCode);

/* Record 0x0B; the type as a plain number, since it comes from job records. */
int32_t SendCompression(_SENDCMD_PARAM *w, int32_t type);

} // namespace xvsend

#endif

/* Print-stream writer: the job header, layer, raster and trailer records of
 * the printer command stream, sent through the caller's output callback.
 *
 * One writer per print layer (plus a header-only writer for print files);
 * each writes with its own output index (0 the job's output, 1..3 the
 * caller's temporary files). Every function returns 0 or a negative code;
 * a null or all-ones (-1) writer is refused and changes nothing. */
#ifndef XV_SEND_CMD_H
#define XV_SEND_CMD_H

#include <stdint.h>

#include "XVRecords.h"
#include "ZTQ510PrintInfo.h"
#include "zt_export.h"

typedef struct _SENDCMD_PARAM _SENDCMD_PARAM;

/* Command codes of the records. */
enum {
    XVCMD_CODE_CHECKSUM = 0x31,
    XVCMD_CODE_JOB_CHECKSUM = 0x32,
    XVCMD_CODE_DIRECTION = 0x33,
    XVCMD_CODE_PLATEN_NAME = 0x34,
    XVCMD_CODE_PLATEN = 0x04,
    XVCMD_CODE_COPIES = 0x05,
    XVCMD_CODE_HEADFASTMOVE = 0x08,
    XVCMD_CODE_COMPRESSION = 0x0B,
    XVCMD_CODE_JOB_NAME = 0x22,
    XVCMD_CODE_SPARE = 0x24,
    XVCMD_CODE_QUALITY = 0x2B,
    XVCMD_CODE_PRINT_MODE = 0x2C,
    XVCMD_CODE_PRINT_SETTINGS = 0x2D,
    XVCMD_CODE_LAYER = 0x50,
    XVCMD_CODE_END_GRAPHICS = 0x51,
    XVCMD_CODE_DOT_COUNT = 0x53,
    XVCMD_CODE_JOB_LAYOUT = 0x54,
    XVCMD_CODE_LINE_NUMBER = 0x56,
    XVCMD_K = 0x57,
    XVCMD_Y = 0x58,
    XVCMD_C = 0x59,
    XVCMD_M = 0x5A,
    XVCMD_W1 = 0x5B,
    XVCMD_W2 = 0x5C,
    XVCMD_W3 = 0x5D,
    XVCMD_W4 = 0x5E,
    XVCMD_W4CH_A = 0x63,
    XVCMD_W4CH_B = 0x64,
    XVCMD_CODE_PREVIEW = 0x65,
    XVCMD_CODE_OUTPUT_KIND = 0x6F,
    XVCMD_CODE_ENVIRON = 0x70,
    XVCMD_CODE_HOST = 0x71,
    XVCMD_CODE_INK = 0x90,
};

/* Sizes of the container. */
enum {
    XV_STREAM_LEAD_ZEROS = 2432,
    XV_STREAM_JOB_START_SIZE = 32,
    XV_STREAM_JOB_END_SIZE = 16,
    XV_STREAM_CLOSING_ZEROS = 2048,
    XV_STREAM_BLOCK = 10240,
    XV_STREAM_MAX_ZERO_RUN = 10240,
    XV_STREAM_DOT_COUNT_SIZE = 144,
};

/* Failure codes. */
enum {
    XV_ERR_SEND_COMPRESSION_NULL = -402,
    XV_ERR_SEND_RASTER_NULL = -408,
    XV_ERR_SEND_RASTER_SLOT = -409,
    XV_ERR_SEND_RASTER = -410,
    XV_ERR_SEND_END_GRAPHICS_NULL = -413,
    XV_ERR_SEND_JOB_START = -415,
    XV_ERR_SEND_ZERO_RUN = -416,
    XV_ERR_SEND_PLATEN = -423,
    XV_ERR_SEND_HEADFASTMOVE_VALUE = -426,
    XV_ERR_SEND_HEADFASTMOVE = -427,
    XV_ERR_SEND_COMPRESSION_ON = -428,
    XV_ERR_SEND_COMPRESSION_OFF = -429,
    XV_ERR_SEND_TRAILER_NULL = -430,
    XV_ERR_SEND_JOB_NAME = -432,
    XV_ERR_SEND_INK = -433,
    XV_ERR_SEND_PRINT_SETTINGS = -437,
    XV_ERR_SEND_LINE_NUMBER_NULL = -439,
    XV_ERR_SEND_LINE_NUMBER = -440,
    XV_ERR_SEND_FIRST_NULL = -442,
    XV_ERR_SEND_PLATEN_NAME = -443,
    XV_ERR_SEND_CHECKSUM = -444,
    XV_ERR_SEND_CHECKSUM_MODE = -445,
    XV_ERR_SEND_LAST_NULL = -446,
    XV_ERR_SEND_DIRECTION = -452,
    XV_ERR_SEND_JOB_CHECKSUM_NULL = -456,
    XV_ERR_SEND_JOB_CHECKSUM = -457,
    XV_ERR_SEND_CLOSE_NULL = -458,
    XV_ERR_SEND_OPEN = -458, /* no memory for a writer; the list has no code of its own */
    XV_ERR_SEND_END_JOB_NULL = -459,
    XV_ERR_SEND_COMPRESSION_TYPE = -460,
    XV_ERR_SEND_BEFORE_PRINT_NULL = -463,
    XV_ERR_SEND_END_JOB = -470,
    XV_ERR_SEND_LAYER = -473,
    XV_ERR_SEND_END_GRAPHICS = -474,
    XV_ERR_SEND_COPIES = -475,
    XV_ERR_SEND_QUALITY = -476,
    XV_ERR_SEND_TRAILER = -477,
    XV_ERR_SEND_PLATEN_NAME_TEXT = -479,
    XV_ERR_SEND_OUTPUT_KIND = -480,
    XV_ERR_SEND_ENVIRON = -481,
    XV_ERR_SEND_HOST = -482,
    XV_ERR_SEND_LAYOUT_BODY_NULL = -482,
    XV_ERR_SEND_LAYOUT_BODY = -483,
    XV_ERR_SEND_TEMP_FILE_NULL = -483,
    XV_ERR_SEND_SPARE = -484, /* record 0x24 has no code of its own in the printer's list */
    XV_ERR_SEND_JOB_NAME_TEXT = -488,
    XV_ERR_SEND_PREVIEW_NULL = -489,
    XV_ERR_SEND_PREVIEW = -490,
};

ZT_BEGIN_C

/* A new writer with every counter 0; -1 and *rc < 0 when memory runs out. */
ZT_EXPORT _SENDCMD_PARAM *OpenXVSendCmd(void *sendParam, SENDDATA_PROC send, int8_t checksumMode, int8_t directionFlag,
                                        int32_t index, int32_t *rc);
ZT_EXPORT int32_t CloseXVSendCmd(_SENDCMD_PARAM *writer);

/* Bytes this writer has sent, each record rounded up to a multiple of 4.
 * 64-bit so that the closing padding stays right for streams of 4 GiB and
 * more; 0 for a null writer. */
ZT_EXPORT uint64_t GetXVSendSize(const _SENDCMD_PARAM *writer);

/* The job header (index 0 only) and the layer's opening records. Every
 * record is attempted; the result names the failed record that comes last
 * in the stream's priority order. */
ZT_EXPORT int32_t XVSendFirstCmd(_SENDCMD_PARAM *writer, LAYER_INFO layer, PRINT_INFO pi, OUTPUT_INFO oi,
                                 uint8_t layerCount, uint8_t repeatTotal);

ZT_EXPORT int32_t XVSendNULLCmd(_SENDCMD_PARAM *writer, int32_t n);
ZT_EXPORT int32_t XVSendCompressionCmd(_SENDCMD_PARAM *writer, COMPRESSION_TYPE type);
ZT_EXPORT int32_t XVSendCompressionTypeCmd(_SENDCMD_PARAM *writer, COMPRESSION_TYPE type);
/* One raster record; `left` and `right` are in bytes and sent in pixels. */
ZT_EXPORT int32_t XVSendRasterCmd(_SENDCMD_PARAM *writer, const uint8_t *data, int32_t n, int32_t slot, int32_t left,
                                  int32_t right, BINARIZATION_TYPE type, int8_t whiteChannels);
ZT_EXPORT int32_t XVSendLineNoCmd(_SENDCMD_PARAM *writer, int32_t line);
ZT_EXPORT int32_t XVSendEndGraphicCmd(_SENDCMD_PARAM *writer);

/* Trailer: always sent to index 0. */
ZT_EXPORT int32_t XVSendJobLayoutCmd(_SENDCMD_PARAM *writer, int32_t layerCount);
ZT_EXPORT int32_t XVSendJobLayoutCmd_BODY(_SENDCMD_PARAM *writer);
ZT_EXPORT int32_t XVSendDotNumCmd(_SENDCMD_PARAM *writer, const int32_t counters[24], const float estimates[8],
                                  int8_t whiteChannels);
/* Record 0x65 around an encoded preview image (the preview stage makes the
 * PNG); *size gets the record's size as the job end counts it. */
ZT_EXPORT int32_t XVSendPreviewRecord(_SENDCMD_PARAM *writer, const uint8_t *png, int32_t n, uint32_t *size);
/* Asks the callback to append temporary file `index` to the output. */
ZT_EXPORT int32_t XVSendTempFileData(_SENDCMD_PARAM *writer);
ZT_EXPORT int32_t XVSendEndJobCmd(_SENDCMD_PARAM *writer, int32_t layerCount, uint32_t previewSize);
/* Closing zero run; `total` is the sum of GetXVSendSize over the job's writers. */
ZT_EXPORT int32_t XVSendLastNULL(_SENDCMD_PARAM *writer, uint64_t total);
ZT_EXPORT int32_t XVSendJobChkSumCmd(_SENDCMD_PARAM *writer, const _SENDCMD_PARAM *writer2);
ZT_EXPORT int32_t XVGetWhetherBeforePrint(const _SENDCMD_PARAM *writer, int8_t *out);

/* Checksum bookkeeping of one record already handed to the callback
 * (`data` without padding). */
ZT_EXPORT int32_t XVChksum(_SENDCMD_PARAM *writer, const uint8_t *data, int32_t n);
ZT_EXPORT void SetDotNum_OneColor(int32_t entry, uint32_t a, uint32_t b, uint32_t c, uint8_t *out);

/* Two bytes of a platen figure as the printer reads them: the quotient by
 * 256 truncated toward zero, then the low byte (-600 is FE A8). */
void XVPutPlatenFigure(int32_t value, uint8_t *out);

ZT_END_C

#endif

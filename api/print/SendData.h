/* The output sink of a direct print job: the image pipeline's write callback
 * writes the command stream to the job's output, pads it to four bytes where
 * asked, and parks the further layers in three temporary files until the end
 * of the page appends them to the output. */
#ifndef ZT_API_SEND_DATA_H
#define ZT_API_SEND_DATA_H

#include <stdint.h>
#include <stdio.h>

#include "zt_export.h"

typedef struct SENDDATA_PARAM {
    int32_t iResidue; /* bytes since the last 4-byte boundary, output and temporary files alike */
    FILE *pOutput;    /* the job's output; its owner closes it */
    FILE *pTemp[3];   /* temporary files 1 to 3, deleted when closed */
} SENDDATA_PARAM;

enum {
    ZT_ERR_SINK_NULL = -2,
    ZT_ERR_SINK_OUTPUT = -401,    /* short write to the output */
    ZT_ERR_SINK_TEMP = -491,      /* short write to a temporary file */
    ZT_ERR_SINK_COPY = -493,      /* a temporary file could not be copied whole */
    ZT_ERR_SINK_TEMP_NONE = -494, /* write to an index outside 1..3 or a closed file */
    ZT_ERR_SINK_COPY_NONE = -495, /* copy of an index outside 1..3 or a closed file */
};

ZT_BEGIN_C

/* A sink on `output` (null: the document this thread is sending to a print
 * queue); the all-ones pointer when a temporary file cannot be made. */
ZT_EXPORT SENDDATA_PARAM *OpenSendDataParam(FILE *output);
/* Closes the temporary files and frees the sink; 0, or -2 for no sink. */
ZT_EXPORT int32_t CloseXVSendDataParam(SENDDATA_PARAM *sink);
/* The pipeline's write callback (SENDDATA_PROC): index 0 the output, 1 to 3
 * a temporary file; `flush` appends temporary file `index` to the output. */
ZT_EXPORT int32_t XVSendData(const uint8_t *data, int32_t length, void *sink, int8_t pad, int32_t index, int8_t flush);
/* Writes the bytes to the stream, or with a null stream to the document
 * being sent to a print queue; the number of bytes written. */
ZT_EXPORT int32_t WriteSendData(const uint8_t *data, int32_t length, FILE *stream);

ZT_END_C

#endif

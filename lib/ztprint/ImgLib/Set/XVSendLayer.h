/* The layer record and the records that open a layer. */
#ifndef XV_SEND_LAYER_H
#define XV_SEND_LAYER_H

#include "XVSendCmd.h"

/* The 16-byte payload of the layer record for the layer at `layerIndex`
 * (0 the first layer of the page). */
void XVBuildLayerPayload(const LAYER_INFO &layer, const PRINT_INFO &pi, const OUTPUT_INFO &oi, int32_t layerIndex,
                         uint8_t out[16]);

/* Starts the writer's block and sends the layer and compression records;
 * each record's result goes to its own out-parameter. */
void XVSendLayerPart(_SENDCMD_PARAM *w, const LAYER_INFO &layer, const PRINT_INFO &pi, const OUTPUT_INFO &oi,
                     int32_t *rcLayer, int32_t *rcCompression);

#endif

/* The layer record: what one print layer prints and how the printer passes it. */
#include <cstring>

#include "XVSendCmdInternal.h"
#include "XVSendLayer.h"

using namespace xvsend;

namespace {

/* Print-mode byte by white step when the white layer mode is 4. */
constexpr uint8_t kStepPrintMode[5] = {0x00, 0x0B, 0x08, 0x0C, 0x09};
/* Step value by white step when the white layer mode is 3 (sent doubled). */
constexpr uint8_t kStepValue[5] = {0, 5, 2, 3, 4};
/* Double-print value by iDoublePrint. */
constexpr uint8_t kDoublePrint[8] = {0, 20, 45, 70, 0, 0, 0, 0};
// The print-mode byte for the film cases; it overrides the white-step value in the same byte.
constexpr uint8_t kFilmPrintMode = 0x3B;

// Steps outside 0-4 give 0.
uint8_t StepEntry(const uint8_t (&table)[5], int32_t step)
{
    return step >= 0 && step < 5 ? table[step] : 0;
}

// Colour-to-white gives 1; no white, or no first white plane, gives 0; a second plane gives 3;
// otherwise white passes choose 2 over 1.
uint8_t WhiteMode(const LAYER_INFO &layer, const PRINT_INFO &pi, const OUTPUT_INFO &oi)
{
    if (pi.bColorToWhite)
        return 1;
    if (!oi.bWhite || layer.iWhitePlane1 == -1)
        return 0;
    if (layer.iWhitePlane2 != -1)
        return 3;
    return layer.iWhitePasses != 0 ? 2 : 1;
}

uint8_t PassByte(const LAYER_INFO &layer, const PRINT_INFO &pi, const OUTPUT_INFO &oi)
{
    // Multiple-pass colour needs both bMultiple and either a colour layer or ink 1.
    const bool multipleColour = pi.bMultiple && (layer.bColor || pi.iInk == 1);
    switch (pi.iPrintMethod) {
    case 1:
        return pi.iQuality == 3 ? 2 : 0;
    case 2:
        if (multipleColour)
            return 3;
        if (oi.iQualityMode == 2 && !pi.bMultiple)
            return 10;
        if (oi.iQualityMode == 0 && !pi.bMultiple)
            return 2;
        return 0;
    default:
        return multipleColour ? 2 : uint8_t(layer.iWhitePasses);
    }
}

} // namespace

// Later writes override earlier ones: the film mode replaces byte 2, double print replaces the
// pause or divide values in bytes 11-12, and white layer mode 3 replaces byte 14. With
// iDoublePrint 2 and ink 0, bytes 11, 12 and 14 become 1, 45 and 1.
void XVBuildLayerPayload(const LAYER_INFO &layer, const PRINT_INFO &pi, const OUTPUT_INFO &oi, int32_t layerIndex,
                         uint8_t out[16])
{
    std::memset(out, 0, 16);
    const uint8_t white = WhiteMode(layer, pi, oi);
    out[0] = pi.bColorToWhite ? 0 : layer.bColor;
    out[1] = white;
    if (white != 0 && oi.iWhiteLayerMode == 4)
        out[2] = StepEntry(kStepPrintMode, layer.iWhiteStep);
    if ((pi.iPrintMethod == 2 && oi.iQualityMode == 1 && !pi.bMultiple) || (pi.iPrintMethod == 1 && pi.iQuality == 2))
        out[2] = kFilmPrintMode;
    out[3] = uint8_t(layer.iRepeat);
    out[4] = pi.iCompressionType == 1;
    PutBE16(out + 6, oi.iResolutionH == 3 ? 1200 : 600);
    PutBE16(out + 8, oi.iResolutionV == 3 ? 1200 : 600);
    out[10] = PassByte(layer, pi, oi);
    if (oi.bPause && layer.bColor) {
        out[11] = 1;
        out[12] = uint8_t(oi.iPauseSpan);
    } else if (oi.bDivide && white != 0 && layerIndex > 0) {
        out[11] = 1;
        out[12] = uint8_t(oi.iDivideSpan);
    }
    switch (oi.BinarizationType) {
    case 5:
        out[13] = 1;
        break;
    case 3:
    case 4:
        out[13] = 5;
        break;
    default:
        break;
    }
    if ((pi.iInk == 0 || pi.iInk == 3) && pi.iDoublePrint > 0) {
        out[14] = 1;
        out[11] = 1;
        out[12] = pi.iDoublePrint < 8 ? kDoublePrint[pi.iDoublePrint] : 0;
    }
    if (white != 0 && oi.iWhiteLayerMode == 3)
        out[14] = uint8_t(2 * StepEntry(kStepValue, layer.iWhiteStep));
}

void XVSendLayerPart(_SENDCMD_PARAM *w, const LAYER_INFO &layer, const PRINT_INFO &pi, const OUTPUT_INFO &oi,
                     int32_t *rcLayer, int32_t *rcCompression)
{
    // With output kind 1, index 0 is the header-only writer, so index 1 holds layer 0.
    const int32_t layerIndex = w->index - (oi.iOutputKind == 1 ? 1 : 0);
    uint8_t rec[8 + 16];
    PutRecordHead(rec, XVCMD_CODE_LAYER, 16);
    XVBuildLayerPayload(layer, pi, oi, layerIndex, rec + 8);
    // The block counters are reset before the send, so the layer record's 24 bytes start the new
    // block size.
    w->blockSize = 0;
    w->lineRecords = 0;
    w->beforePrint = 1;
    w->firstLine = 0;
    // The payload is kept in the writer after the layer state is reset.
    std::memcpy(w->layerPayload, rec + 8, 16);
    *rcLayer = SendChecked(w, rec, sizeof rec, XV_ERR_SEND_LAYER);
    // The byte sum is cleared after the layer record, so it counts from the compression record on,
    // while the layer record stays in checksumTotal.
    w->byteSum = 0;
    *rcCompression = SendCompression(w, pi.iCompressionType);
}

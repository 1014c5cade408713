/* The job header: leading zero run, job start and the header records, in
 * the order the printer reads them. */
#include <algorithm>
#include <cstring>
#include <ctime>

#include "XVSendCmdInternal.h"
#include "XVSendLayer.h"

using namespace xvsend;

namespace {

/* Buffer of one fixed header record. */
struct Rec {
    // The 8-byte head plus a payload of up to 64 bytes. The zero fill makes unset payload bytes go
    // out as zeros, and only the head plus the declared length is sent.
    uint8_t b[8 + 64];
    uint8_t *p = b + 8;
    size_t n;
    Rec(uint16_t code, uint32_t length) : n(8 + length)
    {
        std::memset(b, 0, sizeof b);
        PutRecordHead(b, code, length);
    }
};

// Resolution 3 means 1200 dpi; every other value is sent as 600.
void PutDpi(uint8_t *p, int32_t resolution)
{
    PutBE16(p, resolution == 3 ? 1200 : 600);
}

// Colour-to-white takes precedence over the white settings; without white the kind is 0x10, and
// with white it is 0x14 unless the colour layout is 3.
uint8_t JobKind(const PRINT_INFO &pi, const OUTPUT_INFO &oi)
{
    if (pi.bColorToWhite)
        return 0x04;
    if (!oi.bWhite)
        return 0x10;
    return oi.iColorLayout == 3 ? 0x04 : 0x14;
}

// The job start is a fixed 32-byte block, not a "##" record. The time goes into it little-endian,
// unlike the records, and is kept in the writer as its job id.
int32_t SendJobStart(_SENDCMD_PARAM *w, const OUTPUT_INFO &oi, uint8_t kind, uint8_t layers, uint8_t repeats,
                     uint32_t now)
{
    uint8_t s[XV_STREAM_JOB_START_SIZE] = {0x1B, 0x7C, 0x31, 0x30, 0x40, 0x0C, 0x50, 0x00};
    w->jobId = now;
    PutLE32(s + 8, w->jobId);
    s[12] = kind;
    s[13] = layers;
    s[14] = repeats;
    s[15] = uint8_t(oi.iOutputKind);
    return SendChecked(w, s, sizeof s, XV_ERR_SEND_JOB_START);
}

int32_t SendOutputKind(_SENDCMD_PARAM *w, const OUTPUT_INFO &oi)
{
    Rec r(XVCMD_CODE_OUTPUT_KIND, 4);
    // The byte is 1 only for output kind 1 and 0 for any other kind.
    r.p[0] = oi.iOutputKind == 1;
    return SendChecked(w, r.b, r.n, XV_ERR_SEND_OUTPUT_KIND);
}

int32_t SendEnviron(_SENDCMD_PARAM *w, const ENVIRON_DATA &e)
{
    Rec r(XVCMD_CODE_ENVIRON, 16);
    r.p[0] = e.byKind;
    for (int i = 0; i < 3; ++i)
        PutBE32(r.p + 4 + 4 * i, e.uiVersion[i]);
    return SendChecked(w, r.b, r.n, XV_ERR_SEND_ENVIRON);
}

int32_t SendHost(_SENDCMD_PARAM *w, const ENVIRON_DATA &e)
{
    Rec r(XVCMD_CODE_HOST, 64);
    // Fixed-width copies: four OS bytes and 48 bytes of CPU name, taken as they are without
    // looking for a terminator; the memory figures fill bytes 52-57.
    std::memcpy(r.p, e.byOSVersion, 4);
    std::memcpy(r.p + 4, e.szCpuName, 48);
    for (int i = 0; i < 3; ++i)
        PutBE16(r.p + 52 + 2 * i, e.usMemory[i]);
    r.p[58] = 1;
    return SendChecked(w, r.b, r.n, XV_ERR_SEND_HOST);
}

int32_t SendDirection(_SENDCMD_PARAM *w, const PRINT_INFO &pi)
{
    Rec r(XVCMD_CODE_DIRECTION, 32);
    r.p[0] = pi.bUniDirection != 0;
    r.p[1] = w->directionFlag;
    r.p[2] = 1;
    return SendChecked(w, r.b, r.n, XV_ERR_SEND_DIRECTION);
}

int32_t SendPrintSettings(_SENDCMD_PARAM *w, const PRINT_INFO &pi, const OUTPUT_INFO &oi, uint32_t now)
{
    Rec r(XVCMD_CODE_PRINT_SETTINGS, 32);
    uint8_t *p = r.p;
    p[1] = 0x07;
    // This is the same `now` as the job start, so the two records carry equal times.
    PutLE32(p + 2, now);
    p[6] = uint8_t(oi.iSaturation);
    p[7] = uint8_t(oi.iContrast);
    // The ink volume index is sent inverted: index 3 gives 7.
    p[8] = uint8_t(10 - oi.iInkVolumeIndex);
    p[9] = uint8_t(oi.iInkVolumeMode);
    p[10] = pi.bUniDirection;
    p[11] = pi.bMaterialBlack == 0;
    p[12] = uint8_t((pi.iInk == 3 ? 2 : 0) + (oi.bColorOff ? 1 : 0));
    p[13] = uint8_t(oi.iMask);
    p[14] = uint8_t(oi.iPrintTime);
    p[15] = uint8_t(oi.iHighlight);
    p[16] = oi.bTransColor;
    p[17] = uint8_t(oi.colorTrans);
    // The colour value is sent low byte first, 24 bits only.
    p[18] = uint8_t(oi.colorTrans >> 8);
    p[19] = uint8_t(oi.colorTrans >> 16);
    p[20] = uint8_t(oi.iTolerance - 1);
    p[21] = uint8_t(oi.iChokeX);
    p[22] = uint8_t(pi.iWhiteLayers + 1);
    PutBE16(p + 23, uint32_t(oi.iWhiteness));
    p[25] = uint8_t(oi.iBalance[0]);
    p[26] = uint8_t(oi.iBalance[1]);
    p[27] = uint8_t(oi.iBalance[2]);
    p[28] = uint8_t(oi.iBrightness);
    p[29] = uint8_t(oi.iMinWhite);
    // Eco mode gives 2 and both flags give 3; neither flag and white scale alone both give 1.
    p[30] = uint8_t((oi.bEcoMode ? 2 : 1) | (oi.bWhiteScale ? 1 : 0));
    p[31] = uint8_t(oi.iBalance[3]);
    return SendChecked(w, r.b, r.n, XV_ERR_SEND_PRINT_SETTINGS);
}

// This value marks fields that do not apply to the print method.
constexpr uint8_t kNotApplied = 0xFE;

int32_t SendPrintMode(_SENDCMD_PARAM *w, const PRINT_INFO &pi, const OUTPUT_INFO &oi)
{
    Rec r(XVCMD_CODE_PRINT_MODE, 32);
    uint8_t *p = r.p;
    const int32_t method = pi.iPrintMethod;
    p[0] = oi.bDivide;
    p[1] = uint8_t(oi.iDivideSpan);
    p[2] = oi.bPause;
    p[3] = uint8_t(oi.iPauseSpan);
    p[4] = pi.bMultiple && method != 1;
    p[5] = oi.bFastMode && method != 1 && method != 2;
    p[6] = uint8_t(oi.iQualityMode);
    p[7] = p[8] = kNotApplied;
    p[9] = uint8_t(pi.iDoublePrint);
    PutDpi(p + 10, oi.iResolutionH);
    PutDpi(p + 12, oi.iResolutionV);
    // Bytes 14 and 16 mirror each other: method 1 gives FE and 2, method 2 gives 2 and FE, and any
    // other method gives 0 in both.
    p[14] = method == 1 ? kNotApplied : method == 2 ? 2 : 0;
    p[15] = kNotApplied;
    p[16] = method == 2 ? kNotApplied : method == 1 ? 2 : 0;
    // Quality 1, 2 and 3 map to 1, 0 and 2; any other value is marked as not applied.
    switch (pi.iQuality) {
    case 1:
        p[17] = 1;
        break;
    case 2:
        p[17] = 0;
        break;
    case 3:
        p[17] = 2;
        break;
    default:
        p[17] = kNotApplied;
        break;
    }
    p[18] = kNotApplied;
    p[19] = uint8_t(oi.iWhiteEnhanceNonBleed);
    p[20] = uint8_t(oi.iWhiteEnhance);
    p[21] = oi.bSpare1;
    p[22] = pi.bConvICC != 0;
    // Bleed reduction is sent only for methods 1 and 2.
    p[23] = (method == 1 || method == 2) ? uint8_t(oi.bBleedReduce != 0) : kNotApplied;
    std::memset(p + 24, kNotApplied, 8);
    return SendChecked(w, r.b, r.n, XV_ERR_SEND_PRINT_SETTINGS);
}

int32_t SendPlaten(_SENDCMD_PARAM *w, const PRINT_INFO &pi)
{
    Rec r(XVCMD_CODE_PLATEN, 32);
    r.p[0] = 1;
    // The four figures take two bytes each, from payload offset 2 up to 9.
    XVPutPlatenFigure(pi.iPlatenWidth, r.p + 2);
    XVPutPlatenFigure(pi.iPlatenHeight, r.p + 4);
    XVPutPlatenFigure(pi.iPlatenOffsetX, r.p + 6);
    XVPutPlatenFigure(pi.iPlatenOffsetY, r.p + 8);
    return SendChecked(w, r.b, r.n, XV_ERR_SEND_PLATEN);
}

/* A record whose head and text go as two pieces: the head without padding,
 * the text padded. */
int32_t SendText(_SENDCMD_PARAM *w, uint16_t code, const uint8_t *text, size_t n, int32_t headFail, int32_t textFail)
{
    uint8_t head[8];
    // The length field holds the text length without padding. The 8-byte head needs no padding,
    // and checksumming both pieces as one record keeps the text word-aligned.
    PutRecordHead(head, code, uint32_t(n));
    if (!Send(w, head, sizeof head, false, w->index))
        return headFail;
    if (!Send(w, text, n, true, w->index))
        return textFail;
    return Checksum(w, head, sizeof head, text, n);
}

constexpr size_t kMaxPlatenName = 32;
constexpr size_t kMaxJobName = 128;

int32_t SendPlatenName(_SENDCMD_PARAM *w, const PRINT_INFO &pi)
{
    // strnlen is bounded by the field, so an unterminated name is measured only up to the field's
    // size.
    size_t n = strnlen(pi.szPlatenName, sizeof pi.szPlatenName);
    // An empty name sends no record and counts as success.
    if (n == 0)
        return 0;
    if (n > kMaxPlatenName)
        return XV_ERR_SEND_PLATEN_NAME;
    return SendText(w, XVCMD_CODE_PLATEN_NAME, reinterpret_cast<const uint8_t *>(pi.szPlatenName), n,
                    XV_ERR_SEND_PLATEN_NAME, XV_ERR_SEND_PLATEN_NAME_TEXT);
}

int32_t SendJobName(_SENDCMD_PARAM *w, const PRINT_INFO &pi)
{
    /* The field holds at most 128 characters; the printer takes 127 and a zero. */
    size_t len = strnlen(pi.szJobName, sizeof pi.szJobName);
    if (len == 0)
        return 0;
    if (len > kMaxJobName)
        return XV_ERR_SEND_JOB_NAME;
    uint8_t text[kMaxJobName] = {};
    // A name of exactly 128 characters is accepted but cut to 127, and a zero byte is added: "ABC"
    // goes out as 4 bytes with a record length of 4.
    size_t n = std::min(len, kMaxJobName - 1);
    std::memcpy(text, pi.szJobName, n);
    return SendText(w, XVCMD_CODE_JOB_NAME, text, n + 1, XV_ERR_SEND_JOB_NAME, XV_ERR_SEND_JOB_NAME_TEXT);
}

int32_t SendQuality(_SENDCMD_PARAM *w, const PRINT_INFO &pi)
{
    // Quality 0 sends no record; any other quality sends the same fixed payload.
    if (pi.iQuality == 0)
        return 0;
    Rec r(XVCMD_CODE_QUALITY, 8);
    r.p[0] = 1;
    r.p[1] = 1;
    return SendChecked(w, r.b, r.n, XV_ERR_SEND_QUALITY);
}

int32_t SendSpare(_SENDCMD_PARAM *w, const OUTPUT_INFO &oi)
{
    if (oi.bSpare1 == 0)
        return 0;
    // The payload is 2 bytes, so the 10-byte record is padded to 12 on the wire and counted as 12.
    Rec r(XVCMD_CODE_SPARE, 2);
    r.p[0] = 4;
    r.p[1] = oi.bSpare1;
    return SendChecked(w, r.b, r.n, XV_ERR_SEND_SPARE);
}

int32_t SendCopies(_SENDCMD_PARAM *w, const PRINT_INFO &pi)
{
    Rec r(XVCMD_CODE_COPIES, 8);
    // Copies above 999 are sent as 999.
    PutBE16(r.p, uint32_t(std::min(pi.iCopies, 999)));
    return SendChecked(w, r.b, r.n, XV_ERR_SEND_COPIES);
}

int32_t SendInk(_SENDCMD_PARAM *w, const PRINT_INFO &pi, const OUTPUT_INFO &oi)
{
    // Only inks 1 and 2 get this record; ink 1 always sends 1, and ink 2 sends the fast-mode flag.
    if (pi.iInk != 1 && pi.iInk != 2)
        return 0;
    Rec r(XVCMD_CODE_INK, 8);
    r.p[0] = pi.iInk == 1 ? 1 : uint8_t(oi.bFastMode != 0);
    return SendChecked(w, r.b, r.n, XV_ERR_SEND_INK);
}

int32_t SendHeadFastMove(_SENDCMD_PARAM *w, const PRINT_INFO &pi)
{
    // Values above 1 are refused before anything is sent.
    if (pi.bHeadFastMove > 1)
        return XV_ERR_SEND_HEADFASTMOVE_VALUE;
    Rec r(XVCMD_CODE_HEADFASTMOVE, 8);
    r.p[0] = pi.bHeadFastMove;
    return SendChecked(w, r.b, r.n, XV_ERR_SEND_HEADFASTMOVE);
}

/* Which failure the first commands report: the failed record that comes last
 * in this order (0x24 has no place of its own; it follows 0x2B). */
enum Step {
    // The rc array is indexed by this order, not by sending order: print mode is sent right after
    // the settings but ranks last, so if both the job start and the copies fail, the copies' code
    // is returned.
    kZeroRun,
    kJobStart,
    kOutputKind,
    kEnviron,
    kHost,
    kDirection,
    kSettings,
    kPlaten,
    kPlatenName,
    kCopies,
    kJobName,
    kInk,
    kHeadFastMove,
    kQuality,
    kSpare,
    kLayer,
    kCompression,
    kPrintMode,
    kSteps
};

} // namespace

// Every header record is tried even after one fails. Index 0 with output kind 1 is the header-only
// writer and sends no layer records; any other index sends only the layer records.
int32_t XVSendFirstCmd(_SENDCMD_PARAM *w, LAYER_INFO layer, PRINT_INFO pi, OUTPUT_INFO oi, uint8_t layerCount,
                       uint8_t repeatTotal)
{
    if (IsNone(w))
        return XV_ERR_SEND_FIRST_NULL;
    // Steps that do not run stay 0 and do not affect the result.
    int32_t rc[kSteps] = {};
    if (w->index == 0) {
        // A single time value is read so that the job start and the settings agree.
        const uint32_t now = uint32_t(std::time(nullptr));
        rc[kZeroRun] = XVSendNULLCmd(w, XV_STREAM_LEAD_ZEROS);
        rc[kJobStart] = SendJobStart(w, oi, JobKind(pi, oi), layerCount, repeatTotal, now);
        rc[kOutputKind] = SendOutputKind(w, oi);
        rc[kEnviron] = SendEnviron(w, oi.EnvironData);
        rc[kHost] = SendHost(w, oi.EnvironData);
        rc[kDirection] = SendDirection(w, pi);
        rc[kSettings] = SendPrintSettings(w, pi, oi, now);
        rc[kPrintMode] = SendPrintMode(w, pi, oi);
        rc[kPlaten] = SendPlaten(w, pi);
        rc[kPlatenName] = SendPlatenName(w, pi);
        rc[kQuality] = SendQuality(w, pi);
        rc[kSpare] = SendSpare(w, oi);
        rc[kCopies] = SendCopies(w, pi);
        rc[kJobName] = SendJobName(w, pi);
        rc[kInk] = SendInk(w, pi, oi);
        rc[kHeadFastMove] = SendHeadFastMove(w, pi);
    }
    if (w->index != 0 || oi.iOutputKind != 1)
        XVSendLayerPart(w, layer, pi, oi, &rc[kLayer], &rc[kCompression]);
    int32_t result = 0;
    // The last nonzero entry in step order wins.
    for (int32_t r : rc)
        if (r != 0)
            result = r;
    return result;
}

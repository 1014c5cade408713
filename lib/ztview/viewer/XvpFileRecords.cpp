/* The "##" records the reader knows: each parser takes exactly the bytes it
 * needs, so the padding behind a record is passed over as zero bytes. */
#include <algorithm>
#include <cstring>
#include <ctime>

#include "CXvpFile.h"

namespace {

// Record fields are big-endian.
uint16_t BE16(const uint8_t *p)
{
    return uint16_t(p[0] << 8 | p[1]);
}

uint32_t BE32(const uint8_t *p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

/* Records of one fixed length whose bytes are only stored. */
struct FixedRecord {
    // length must match exactly. The two error pairs report a wrong length and a short read.
    uint16_t code;
    uint32_t length;
    int illegal;
    const char *illegalText;
    int incomplete;
    const char *incompleteText;
};

// Each length fits the 136-byte buffer that Record reads into.
const FixedRecord kFixed[] = {
    {0x04, 32, -37, "illegal platen command", -38, "incomplete platen command"},
    {0x05, 8, -40, "illegal print count command", -41, "incomplete print count command"},
    {0x08, 8, -43, "illegal head move mode command", -44, "incomplete head move mode command"},
    {0x0B, 8, -49, "illegal compress command", -50, "incomplete compress command"},
    {0x2B, 8, -102, "illegal with roll command", -103, "incomplete with roll command"},
    {0x2C, 32, -92, "illegal driver settings2 command", -93, "incomplete driver settings2 command"},
    {0x2D, 32, -92, "illegal driver settings command", -93, "incomplete driver settings command"},
    {0x33, 32, -100, "illegal driver settings command", -101, "incomplete driver settings command"},
    {0x50, 16, -89, "illegal graphics start command", -48, "incomplete graphics start command"},
    {0x51, 16, -52, "illegal graphics end command", -53, "incomplete graphics end command"},
    {0x56, 8, -46, "illegal LF command", -47, "incomplete LF command"},
    {0x90, 8, -98, "illegal FastMode command", -99, "incomplete FastMode command"},
};

// Linear search; returns nullptr for codes not in the table.
const FixedRecord *FindFixed(uint16_t code)
{
    for (const FixedRecord &r : kFixed)
        if (r.code == code)
            return &r;
    return nullptr;
}

} // namespace

// Reading into nullptr discards length bytes. A short read is reported with the caller's code.
int CXvpFile::Skip(uint32_t length, int code, const char *text)
{
    if (in_.Read(nullptr, length) < length)
        return Error(code, text);
    return 0;
}

// Keeps outSize - 1 bytes so the field stays NUL-terminated after the zero fill: 300 bytes into
// 256 keep 255 and skip 45.
int CXvpFile::TextRecord(uint32_t length, char *out, size_t outSize, int incomplete, const char *text)
{
    /* The field keeps its first bytes; the rest of a long text is passed over. */
    const size_t keep = std::min<size_t>(length, outSize - 1);
    std::memset(out, 0, outSize);
    if (in_.Read(reinterpret_cast<uint8_t *>(out), keep) < keep || in_.Read(nullptr, length - keep) < length - keep)
        return Error(incomplete, text);
    return 0;
}

// Reads all length bytes and keeps those that fit. A 0xFF byte anywhere ends it as incomplete.
int CXvpFile::PlatenName(uint32_t length)
{
    std::memset(s_.platenName, 0, sizeof s_.platenName);
    for (uint32_t i = 0; i < length; ++i) {
        uint8_t b;
        if (!in_.Byte(&b) || b == 0xFF)
            return Error(-94, "incomplete platen name");
        if (i < sizeof s_.platenName - 1)
            s_.platenName[i] = char(b);
    }
    return 0;
}

// Keeps all 32 bytes. Bytes 2 to 5 are a little-endian time in seconds, and hasDate is false when
// localtime_r cannot convert it.
int CXvpFile::DriverSettings(const uint8_t *p)
{
    std::memcpy(s_.ds, p, 32);
    s_.hasDs = true;
    const time_t t = time_t(uint32_t(p[2]) | uint32_t(p[3]) << 8 | uint32_t(p[4]) << 16 | uint32_t(p[5]) << 24);
    s_.hasDate = localtime_r(&t, &s_.date) != nullptr;
    return 0;
}

// Reads a 7-byte header ('#', big-endian code, big-endian length) and dispatches in this order:
// raster codes, text records, 0x52 with no payload, dot counts, then the fixed-length table.
// Unknown codes are skipped by their length. A fixed record with the wrong length is refused
// before its payload is read.
int CXvpFile::Record(bool headerOnly, bool *stop)
{
    if (!started_)
        return Error(-30, "sharp command without start command");
    uint8_t h[7];
    if (in_.Read(h, 7) < 7)
        return Error(-31, "incomplete sharp command");
    if (h[0] != '#')
        return Error(-54, "illegal sharp command");
    const uint16_t code = BE16(h + 1);
    const uint32_t length = BE32(h + 3);

    if (code >= 0x57 && code <= 0x64)
        return Raster(code, length);
    switch (code) {
    case 0x06:
        return TextRecord(length, s_.comment, sizeof s_.comment, -42, "incomplete job comment");
    case 0x22:
        return TextRecord(length, s_.jobName, sizeof s_.jobName, -88, "incomplete job name");
    case 0x34:
        return PlatenName(length);
    case 0x52:
        return 0; /* its length says nothing; nothing follows it */
    case 0x53:
        return DotCount(length);
    default:
        break;
    }
    const FixedRecord *r = FindFixed(code);
    if (r == nullptr)
        return Skip(length, -95, "incomplete undefine command");
    // Zeroed so that bytes past a record's length read as zero.
    uint8_t p[136] = {};
    if (length != r->length)
        return Error(r->illegal, r->illegalText);
    if (in_.Read(p, length) < length)
        return Error(r->incomplete, r->incompleteText);
    switch (code) {
    case 0x04:
        if (p[0] != 1)
            return Error(-39, "undefine platen command");
        // Each field is stored divided by 600: 7200 gives 12.0, which ReadyBuffers multiplies by
        // 1200.
        s_.platenWidth = float(BE16(p + 2)) / 600.0f;
        s_.platenHeight = float(BE16(p + 4)) / 600.0f;
        s_.platenX = float(BE16(p + 6)) / 600.0f;
        s_.platenY = float(BE16(p + 8)) / 600.0f;
        return 0;
    case 0x05:
        s_.printCount = BE16(p);
        return 0;
    case 0x08:
        s_.headMove = p[0];
        if (p[0] > 1)
            return Error(-45, "undefine head move mode command");
        return 0;
    case 0x0B:
        if (p[0] > 2)
            return Error(-51, "undefined compress command");
        compression_ = p[0];
        return 0;
    case 0x2B:
        // roll is 2 when both bytes are set, else byte 0. A roll turns content kind 2 into 3,
        // which the total and the preview still treat as having white.
        s_.roll = (p[0] != 0 && p[1] != 0) ? 2 : p[0];
        if (s_.roll != 0 && s_.contentKind == 2)
            s_.contentKind = 3;
        return 0;
    case 0x2C:
        std::memcpy(s_.ds2, p, 32);
        s_.hasDs2 = true;
        return 0;
    case 0x2D:
        return DriverSettings(p);
    case 0x50:
        return GraphicsStart(p, headerOnly, stop);
    case 0x51:
        return GraphicsEnd();
    case 0x56:
        // The line that Accumulate places the next raster at, eight lines to a plane row.
        line_ = BE16(p);
        return 0;
    case 0x90:
        s_.fastMode = p[0];
        return 0;
    default:
        return 0; /* 0x33: read, nothing kept */
    }
}

// Keeps the payload for ReadyBuffers. A graphics with white mode 0 and levels byte 5 is skipped
// whole until its end record when it follows an earlier graphics whose levels were all zero.
int CXvpFile::GraphicsStart(const uint8_t *p, bool headerOnly, bool *stop)
{
    std::memcpy(graphicsPayload_, p, 16);
    if (p[1] == 0 && p[13] == 5 && s_.graphics > 0 && !previousLevels_) {
        skipping_ = true;
        return 0;
    }
    s_.whiteMode = p[1];
    s_.inkCode = p[2];
    /* The plane and layer tables are sized by the job start; a file that
     * announces fewer graphics or layers than it holds is refused. */
    if (size_t(planeCount_) >= sets_.size() || layers_.size() + p[3] > layerCapacity_)
        return Error(-89, "illegal graphics start command");
    // Appends p[3] layers for this set, of kind (p[0] != 0) + 2 x (p[1] != 0): p[0] alone gives 1,
    // p[1] alone gives 2, both give 3.
    for (int i = 0; i < p[3]; ++i)
        layers_.push_back(Layer{planeCount_, (p[0] != 0) + 2 * (p[1] != 0)});
    s_.xResolution = BE16(p + 6);
    s_.yResolution = BE16(p + 8);
    // At 600 dpi across the preview mode is 0. Otherwise driver-settings-2 byte 6 picks 4 for 0, 5
    // for 2, and 1 for anything else.
    if (s_.xResolution == 600)
        s_.previewMode = 0;
    else
        s_.previewMode = s_.ds2[6] == 0 ? 4 : s_.ds2[6] == 2 ? 5 : 1;
    if (p[5] > 1)
        return Error(-44, "illegal raster direction command");
    direction_ = p[5];
    s_.graphics += 1;
    if (s_.contentFlags < 16 || p[0] != 0) {
        const bool off = (p[10] == 10 && s_.ds2[6] == 2) || (p[10] == 2 && s_.ds2[6] == 0);
        s_.graphicsMode = off ? 0 : p[10];
    }
    // The pause goes to white when this graphics has a white mode and the layer two back is not of
    // kind 1.
    if (p[11] != 0 && layers_.size() >= 2) {
        const bool whiteLayer = p[1] != 0 && layers_[layers_.size() - 2].kind != 1;
        (whiteLayer ? s_.whitePauseFlag : s_.colourPauseFlag) = p[11];
        (whiteLayer ? s_.whitePause : s_.colourPause) = p[12];
    }
    // Byte 13 holds colour levels in bits 0-1 and white in bits 2-3, so 5 gives 1 and 1.
    // previousLevels_ feeds the skip test of the next graphics.
    s_.colourLevel = p[13] & 3;
    s_.whiteLevel = (p[13] >> 2) & 3;
    previousLevels_ = (s_.colourLevel | s_.whiteLevel) != 0;
    // Pause byte 12 falls into bands: up to 25 gives 1, 26 to 45 gives 2, 46 to 70 gives 3, and
    // above that 4.
    if (p[14] & 1)
        s_.pauseClass = p[12] <= 25 ? 1 : p[12] <= 45 ? 2 : p[12] <= 70 ? 3 : 4;
    // Bits 1-3 of byte 14. A nonzero value makes GraphicsEnd add a white layer and DotCount scale
    // white.
    s_.extraWhite = (p[14] >> 1) & 7;
    // A header-only read stops here, before any buffer is made.
    if (headerOnly) {
        *stop = true;
        return 0;
    }
    line_ = 0;
    compression_ = 1;
    return ReadyBuffers();
}

// Three layouts set the white and colour amounts. 136 bytes carry both totals at bytes 128-135.
// 128 bytes hold eight 16-byte entries whose mode byte counts as white for 0-3 and colour for 4-7,
// each with three counts. 64 bytes hold eight 8-byte entries, each a little-endian index and one
// count. A bad entry records its error, but the remaining entries are still read.
int CXvpFile::DotCount(uint32_t length)
{
    if (length != 64 && length != 128 && length != 136)
        return Error(-86, "illegal dot count command");
    uint8_t p[136] = {};
    if (in_.Read(p, length) < length)
        return Error(-87, "incomplete dot count command");
    int rc = 0;
    const bool y1200 = s_.yResolution == 1200;
    if (length == 136) {
        s_.whiteAmount = int32_t(BE32(p + 128));
        s_.colourAmount = int32_t(BE32(p + 132));
        /* Dots are there when any count or total is. */
        uint32_t any = BE32(p + 128) | BE32(p + 132);
        for (int e = 0; e < 8; ++e)
            any |= BE32(p + 16 * e + 4) | BE32(p + 16 * e + 8) | BE32(p + 16 * e + 12);
        s_.hasDots = any != 0;
    } else if (length == 128) {
        uint32_t w[3] = {}, c[3] = {};
        for (int e = 0; e < 8; ++e) {
            const uint8_t *q = p + 16 * e;
            uint32_t *sum = q[0] < 4 ? w : q[0] < 8 ? c : nullptr;
            if (sum == nullptr) {
                rc = Error(-35, "undefine dot count mode command");
                continue;
            }
            for (int k = 0; k < 3; ++k)
                sum[k] += BE32(q + 4 + 4 * k);
        }
        float W[3] = {float(w[0]), float(w[1]), float(w[2])};
        const float C[3] = {float(c[0]), float(c[1]), float(c[2])};
        static const float kInkFactor[13] = {1, 1, 1, 1, 1, 1, 1, 1, 1.25f, 1.5f, 1.75f, 1.25f, 1.5f};
        if (s_.inkCode != 59 && s_.inkCode != 0 && s_.inkCode < 13)
            for (float &x : W)
                x *= kInkFactor[s_.inkCode];
        // White counts are scaled by the same driver-settings word over 400 as the extra white
        // layer.
        if (s_.extraWhite != 0)
            for (float &x : W)
                x = x * float(s_.DsWord23()) / 400.0f;
        const bool anyW = W[0] != 0 || W[1] != 0 || W[2] != 0;
        const bool anyC = C[0] != 0 || C[1] != 0 || C[2] != 0;
        double u = 0, t = 0;
        // Each amount is a linear sum plus a base (200 for white, 60 for colour) and stays 0 when
        // no counts apply. With levels off, only the first count is used.
        if (y1200) {
            if (s_.whiteLevel != 0 && anyW)
                u = W[2] * 0.000004 + W[0] * 0.00002 + W[1] * 0.00001 + 200;
            else if (s_.whiteLevel == 0 && W[0] != 0)
                u = W[0] * 0.00002 + 200;
            if (s_.colourLevel != 0 && anyC)
                t = C[0] * 0.000016 + C[1] * 0.000008 + C[2] * 0.0000032 + 60;
            else if (s_.colourLevel == 0 && C[0] != 0)
                t = C[0] * 0.000016 + 60;
        } else {
            if (s_.whiteLevel != 0 && anyW)
                u = W[0] * 0.000038 + W[1] * 0.00002 + W[2] * 0.00000992 + 200;
            else if (s_.whiteLevel == 0 && W[0] != 0)
                u = W[0] * 0.000038 + 200;
            if (s_.colourLevel != 0 && anyC)
                t = C[0] * 0.000038 + C[1] * 0.00002 + C[2] * 0.00000992 + 60;
            else if (s_.colourLevel == 0 && C[0] != 0)
                t = C[0] * 0.000038 + 60;
        }
        // Rounded to tenths: at 1200 dpi with white levels off, a first count of 10,000,000 gives
        // 200 + 200 = 400, stored as 40.
        s_.whiteAmount = int32_t((u + 5) / 10);
        s_.colourAmount = int32_t((t + 5) / 10);
        s_.hasDots = (w[0] | w[1] | w[2] | c[0] | c[1] | c[2]) != 0;
    } else {
        uint32_t A = 0, B = 0, D = 0, E = 0;
        for (int e = 0; e < 8; ++e) {
            const uint8_t *q = p + 8 * e;
            const uint16_t index = uint16_t(q[0] | q[1] << 8);
            const uint32_t n = BE32(q + 4);
            if (index < 4)
                A += n;
            else if (index < 8)
                B += n;
            else if (index >= 256 && index < 260)
                D += n;
            else if (index >= 260 && index < 264)
                E += n;
            else
                rc = Error(-35, "undefine dot count mode command");
        }
        // The cast to int truncates, and an empty group adds no base. D and E are added as they
        // stand: D = 100 with A = 0 gives (100 + 5) / 10 = 10.
        const int a = A == 0 ? 0 : int(float(A) * (y1200 ? 0.00002 : 0.000038) + 200);
        const int b = B == 0 ? 0 : int(float(B) * (y1200 ? 0.000016 : 0.000038) + 60);
        s_.whiteAmount = int32_t((double(float(D)) + a + 5) / 10);
        s_.colourAmount = int32_t((double(float(E)) + b + 5) / 10);
        s_.hasDots = (A | B | D | E) != 0;
    }
    // Returns the error of the last bad entry, or 0.
    return rc;
}

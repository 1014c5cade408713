/* The reader's pass over a file: job headers, the record loop, the end rules
 * and the summary figures derived from it. */
#include "CXvpFile.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "CallerFiles.h"

namespace {

// Opens a job header. JobHeader keeps it at h[0] so that the offsets of the 16- or 32-byte command
// line up in h.
constexpr uint8_t kEsc = 0x1B;

} // namespace

// When the name is not kept, path_ stays empty and LoadData then fails with XVF_ERR_PATH.
CXvpFile::CXvpFile(const char *path)
{
    // A name too long to keep whole is no name: a shortened one would open
    // another file.
    if (path != nullptr && std::strlen(path) < sizeof path_)
        std::snprintf(path_, sizeof path_, "%s", path);
    // The extension counts only when the last dot comes after the last slash, so "a.xvql/job" does
    // not match. The comparison ignores case.
    const char *dot = std::strrchr(path_, '.');
    const char *slash = std::strrchr(path_, '/');
    xvql_ = dot != nullptr && (slash == nullptr || dot > slash) && strcasecmp(dot, ".xvql") == 0;
}

CXvpFile::~CXvpFile()
{
    if (zReady_)
        inflateEnd(&z_);
}

// The text and suffix are written, cut short and terminated, into the caller's buffer. The code is
// returned so that callers can end with return Error(...).
int CXvpFile::Error(int code, const char *text, const char *suffix)
{
    if (message_ != nullptr && messageSize_ > 0)
        std::snprintf(message_, messageSize_, "%s%s", text, suffix);
    return code;
}

int CXvpFile::LoadData(char *message, size_t messageSize, int whiteSelector, uint32_t *background, bool headerOnly,
                       uint8_t, bool applyBackground, int)
{
    message_ = message;
    // With no buffer the size becomes 0, which stops Error from writing.
    messageSize_ = message != nullptr ? messageSize : 0;
    if (path_[0] == '\0')
        return XVF_ERR_PATH;
    whiteSelector_ = whiteSelector;
    in_.Reset(nullptr);
    /* Only a regular file: a FIFO or a device named as a print file would block or never end. */
    FILE *f = ztfile::OpenRegularStream(path_);
    if (f == nullptr)
        return XVF_ERR_OPEN;
    in_.Reset(f);
    int rc = Parse(headerOnly);
    in_.Reset(nullptr);
    std::fclose(f);
    lineBuf_.reset();
    lineCap_ = 0;
    // When byte 16 of the driver settings is set, bytes 17, 18 and 19 are red, green and blue. For
    // example, 0x10, 0x20 and 0x30 give 0x302010.
    if (applyBackground && background != nullptr && s_.ds[16] != 0)
        *background = uint32_t(s_.ds[17]) | uint32_t(s_.ds[18]) << 8 | uint32_t(s_.ds[19]) << 16;
    if (rc == 0 && !headerOnly && planesOn_)
        rc = TotalLayer();
    // A colour-only job shows on white. This replaces any background set above, whether or not
    // applyBackground asks for it.
    if (s_.contentKind == 1 && background != nullptr)
        *background = 0xFFFFFF;
    return rc;
}

int CXvpFile::Parse(bool headerOnly)
{
    // Every per-pass field is reset, so one object can load again.
    s_ = Summary();
    FreePlanes();
    layers_.clear();
    layerCapacity_ = 0;
    started_ = ended_ = false;
    compression_ = 1;
    line_ = 0;
    direction_ = 0;
    skipping_ = false;
    previousLevels_ = false;
    bool any = false;
    bool stop = false;
    for (;;) {
        uint8_t b;
        if (!in_.Byte(&b))
            break;
        any = true;
        int rc = 0;
        if (b == 0)
            continue; /* padding behind records and around the job */
        if (b == kEsc) {
            rc = JobHeader(&stop);
        } else if (b == '#') {
            rc = Record(headerOnly, &stop);
        } else {
            char text[32];
            std::snprintf(text, sizeof text, "illegal command %02X", b);
            rc = Error(-21, text);
        }
        if (rc < 0)
            return rc;
        // A header-only stop or the job end ends the pass, and any bytes after the end are not
        // read.
        if (stop || ended_)
            return 0;
    }
    if (!any)
        return XVF_ERR_EMPTY;
    if (!ended_ && !headerOnly)
        return Error(-96, "nothing job end command");
    return 0;
}

int CXvpFile::JobHeader(bool *)
{
    uint8_t h[32] = {kEsc};
    if (in_.Read(h + 1, 4) < 4)
        return Error(-22, "incomplete escape command");
    if (h[1] != '|' || h[2] != '1' || h[3] != '0')
        return Error(-23, "illegal escape command");
    // 0x24 is the job end and 0x40 the job start; both fill h up to 16 bytes.
    if (h[4] == 0x24) {
        if (in_.Read(h + 5, 11) < 11)
            return Error(-34, "incomplete end command");
        if (!started_)
            return Error(-29, "end command without start command");
        ended_ = true;
        return 0;
    }
    if (h[4] != 0x40)
        return Error(-24, "illegal job command");
    if (in_.Read(h + 5, 11) < 11)
        return Error(-25, "incomplete start command");
    if (h[5] != 12)
        return Error(-26, "illegal start command");
    if (h[6] != 'P')
        return Error(-27, "undefine start command");
    if (started_)
        return Error(-28, "double start command");
    started_ = true;
    s_.contentFlags = h[12];
    // A flag byte of 16 marks a colour-only job (kind 1); any other value counts as a job with
    // white (kind 2).
    s_.contentKind = h[12] == 16 ? 1 : 2;
    sets_.clear();
    // Two more entries than the header's counts are made, so a count of 3 gives 5 plane sets.
    sets_.resize(size_t(h[13]) + 2);
    layerCapacity_ = size_t(h[14]) + 2;
    layers_.reserve(layerCapacity_);
    in_.Read(h + 16, 16); /* the rest of a 32-byte job start; a 16-byte one may end here */
    return 0;
}

int CXvpFile::GetLayerCount() const
{
    const int n = int(layers_.size());
    // Once layers_ holds two or more entries, one fewer is reported: 3 entries give 2. Counts of 0
    // and 1 come back unchanged.
    return n >= 2 ? n - 1 : n;
}

int CXvpFile::GetLayerInfo(int i) const
{
    return i >= 0 && i < int(layers_.size()) ? layers_[size_t(i)].kind : 0;
}

int CXvpFile::GetPrintTime() const
{
    const int passes = s_.ds[14];
    int factor = 10, divisor = 6;
    bool reduce = false;
    // When driver-settings-2 byte 16 is set and byte 14 is not 2, the time is 10 per pass over 6.
    // Otherwise the ink code picks the factor, the divisor is 4, and the fast-mode cut applies.
    // Example: ink 35, 16 passes, fast mode on gives 192, then 172, then 430.
    if (!(s_.ds2[16] != 0 && s_.ds2[14] != 2)) {
        divisor = 4;
        switch (s_.inkCode) {
        case 35:
            factor = 12;
            break;
        case 60:
            factor = 14;
            break;
        case 59:
            factor = 15;
            break;
        default:
            factor = 10;
            break;
        }
        reduce = s_.ds2[16] == 0 && s_.ds2[14] != 2;
    }
    int t = s_.graphicsMode != 0 ? factor * (passes - 8) + 80 : factor * passes;
    if (s_.ds[10] != 0)
        t *= 2;
    if (reduce && s_.fastMode != 0)
        t = int(t * 0.9);
    return t * 10 / divisor;
}

int CXvpFile::ErrMsg(int code)
{
    // Non-negative codes give 0. Negative codes fall into classes 1 to 5: XVF_ERR_OPEN is in class
    // 3, XVF_ERR_EMPTY in 5 and XVF_ERR_PATH in 2.
    if (code >= 0)
        return 0;
    switch (code) {
    case -602:
    case -91:
    case -90:
        return 4;
    case -601:
    case -600:
    case -503:
    case -501:
        return 2;
    case -97:
        return 5;
    case -20:
        return 3;
    default:
        return 1;
    }
}

// The model rules of the ZTQ510 that a record must meet to be printed.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "CallerFiles.h"
#include "OptionRules.h"
#include "ZTQDriver.h"

namespace ztoption {
namespace {

// Stops at the first NUL or at the field size, whichever comes first, so a full field without a
// terminator still yields a bounded string.
std::string TextOf(const char *field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

// stat follows symbolic links, so a link to a directory counts as a folder. A path that does not
// exist gives false and is not rejected here.
bool IsFolder(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Only a regular file is read: a FIFO or device named by a job must not
// block or feed the check.
int CheckTransFile(const _ZTQ510_OPTION &o)
{
    std::string path = TextOf(o.szTransFile, sizeof o.szTransFile);
    unsigned char head[16];
    // A negative count is taken as a failure to open; a short read is told apart by the next test.
    const ssize_t got = ztfile::ReadHead(path.c_str(), head, sizeof head);
    if (got < 0)
        return ZTQ510_ERR_TRANSFILE_OPEN;
    // The header is 16 bytes, so a file of 15 bytes or fewer fails here before any byte is
    // compared.
    if (size_t(got) < sizeof head)
        return ZTQ510_ERR_TRANSFILE_SHORT;
    // The first 8 bytes must equal this table exactly.
    static const unsigned char kHeader[8] = {0x23, 0x23, 0, 0, 0, 0, 0, 8};
    if (std::memcmp(head, kHeader, sizeof kHeader) != 0)
        return ZTQ510_ERR_TRANSFILE_HEADER;
    // Byte 11 of the header must equal the job's platen size, so a layer file made for one platen
    // is refused on another.
    if (head[11] != o.byPlatenSize)
        return ZTQ510_ERR_TRANSFILE_PLATEN;
    return 0;
}

// Balance values from -5 to 5 inclusive pass; -6 and 6 fail.
bool OutsideBalance(int32_t v)
{
    return v < -5 || v > 5;
}

} // namespace

// The tests run in a fixed order and return the first failing code, so reordering them changes
// which code a record with several faults reports. Roll jobs (method 1) are refused by the method
// test.
int CheckOption(int8_t flag, const _ZTQ510_OPTION &o, int setupMode)
{
    const bool setup = (setupMode & kSetupBit) != 0;
    const bool film = UnderFilmRules(o);
    const bool white = WhiteUsed(o);

    // An empty file name passes this test; a name that is an existing folder fails.
    if (o.szFileName[0] && IsFolder(TextOf(o.szFileName, sizeof o.szFileName)))
        return ZTQ510_ERR_FILENAME;
    if (o.uiCopies < 1 || o.uiCopies > 999)
        return ZTQ510_ERR_COPIES;
    if (o.byPrintMethod != kMethodGarment && o.byPrintMethod != kMethodCutSheet)
        return ZTQ510_ERR_METHOD;

    if (o.byPrintMethod == kMethodGarment) {
        // Garment jobs accept platen sizes 0 to 4 and 7, and inks 0 to 3.
        if (o.byPlatenSize > 4 && o.byPlatenSize != 7)
            return ZTQ510_ERR_PLATEN;
        if (o.byInk > 3)
            return ZTQ510_ERR_INK;
    } else {
        // Cut-sheet jobs accept only platen 0 or 7, ink 1 or 2, and resolution 1, 4 or 5.
        if (o.byPlatenSize != 0 && o.byPlatenSize != 7)
            return ZTQ510_ERR_PLATEN;
        if (o.byInk != 1 && o.byInk != 2)
            return ZTQ510_ERR_INK;
        if (o.byResolution != 1 && o.byResolution != 4 && o.byResolution != 5)
            return ZTQ510_ERR_RESOLUTION;
    }

    // Ink volume and double print are checked for inks 0 and 3, or for any ink when the film-rules
    // bit is set.
    if (o.byInk == 0 || o.byInk == 3 || FilmRulesBit(o)) {
        if (o.byInkVolume < 1 || o.byInkVolume > 10)
            return ZTQ510_ERR_INKVOLUME;
        if (o.byDoublePrint > 3)
            return ZTQ510_ERR_DOUBLEPRINT;
    }
    if (o.byInk == 2 && o.byPrintMethod == kMethodCutSheet) {
        if (o.byInkVolume < 1 || o.byInkVolume > 10)
            return ZTQ510_ERR_INKVOLUME;
    }

    if (white) {
        // A highlight of 0 always fails. The upper bound is 13 with divide or film rules and 9
        // otherwise, so highlight 10 passes only in the first case.
        const int maxHighlight = (o.bDivide || film) ? 13 : 9;
        if (o.byHighlight == 0 || o.byHighlight > maxHighlight)
            return ZTQ510_ERR_HIGHLIGHT;
        if (o.byMask < 1 || o.byMask > 5)
            return ZTQ510_ERR_MASK;
    }

    // Pause and divide spans are capped at 60 only when their option is on and film rules do not
    // apply.
    if (o.byInk == 2 && o.bPause && !film && o.byPauseSpan > 60)
        return ZTQ510_ERR_PAUSESPAN;
    if (white && o.bDivide && !film && o.byDivideSpan > 60)
        return ZTQ510_ERR_DIVIDESPAN;
    if (white && o.bTransColor && o.byTolerance > 50)
        return ZTQ510_ERR_TOLERANCE;

    if (o.byInk == 2) {
        // A minimum white of 0 is refused unless the caller's flag, the setup bit or film rules
        // allow it. The upper bound is 2 under film rules and 6 otherwise.
        if (o.byMinWhite == 0 && !flag && !setup && !film)
            return ZTQ510_ERR_MINWHITE;
        if (o.byMinWhite > (film ? 2 : 6))
            return ZTQ510_ERR_MINWHITE;
        const bool chokeBit = (o.uiReserved1 & kChokeBit) != 0;
        // With the choke bit the choke range is 4 to 14; without it, 0 to 10.
        if ((chokeBit && o.byChoke < 4) || o.byChoke > (chokeBit ? 14 : 10))
            return ZTQ510_ERR_CHOKE;
    }

    if (o.bySaturation > 40)
        return ZTQ510_ERR_SATURATION;
    if (o.byBrightness > 40)
        return ZTQ510_ERR_BRIGHTNESS;
    if (o.byContrast > 40)
        return ZTQ510_ERR_CONTRAST;

    // Inks 0 and 2 check all four balances and ink 3 only black. Ink 1 checks none.
    if (o.byInk == 0 || o.byInk == 2) {
        if (OutsideBalance(o.iCyanBalance))
            return ZTQ510_ERR_CYAN;
        if (OutsideBalance(o.iMagentaBalance))
            return ZTQ510_ERR_MAGENTA;
        if (OutsideBalance(o.iYellowBalance))
            return ZTQ510_ERR_YELLOW;
        if (OutsideBalance(o.iBlackBalance))
            return ZTQ510_ERR_BLACK;
    } else if (o.byInk == 3) {
        if (OutsideBalance(o.iBlackBalance))
            return ZTQ510_ERR_BLACK;
    }

    if (o.byInk == 2 && !film) {
        int base;
        switch (o.byResolution) {
        case 1:
            base = o.bDivide ? 13 : 9;
            break;
        case 4:
        case 5:
            base = 5;
            break;
        case 2:
            base = 3;
            break;
        default:
            base = 1;
            break;
        }
        // Taken in 8 bits: a highlight above the base gives the widest limit.
        int limit = 2 * static_cast<uint8_t>(base - o.byHighlight);
        if (limit > 24)
            limit = 24;
        if (o.byWhiteEnhance > limit)
            return ZTQ510_ERR_WHITEENHANCE;
        // The non-bleed level may not exceed the lesser of white enhance and 3: enhance 2 allows 0
        // to 2, enhance 7 allows 0 to 3.
        const int nonBleedMax = o.byWhiteEnhance < 3 ? o.byWhiteEnhance : 3;
        if (o.byWhiteEnhanceNonBleed > nonBleedMax)
            return ZTQ510_ERR_NONBLEED;
    }

    if (o.byTransLayer > 2)
        return ZTQ510_ERR_TRANSLAYER;
    // The layer file is read last, so it is opened only after every other test has passed.
    if (o.byTransLayer == 2)
        return CheckTransFile(o);
    return 0;
}

} // namespace ztoption

ZT_API int ZTQ510_CheckOption(int8_t flag, _ZTQ510_OPTION opt)
{
    try {
        // The setup-mode value comes from ZTQ_GetCustomMode(1024); CheckOption only tests its
        // kSetupBit.
        return ztoption::CheckOption(flag, opt, ZTQ_GetCustomMode(1024));
    } catch (...) {
        // Any exception, such as a failed string allocation, is reported as the file-name code, so
        // nothing is thrown across the C interface.
        return ZTQ510_ERR_FILENAME;
    }
}

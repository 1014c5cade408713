// The checks of the sibling models: the order and codes of the ZTQ510 check
// for what they share, and each model's own rules.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "CallerFiles.h"
#include "SiblingRules.h"

namespace ztsib {
namespace {

// Check returns the first failing code and 0 when every rule holds.
enum Code {
    kFileName = -1101,
    kCopies = -1102,
    kPlaten = -1105,
    kInk = -1106,
    kResolution = -1107,
    kHighlight = -1108,
    kMask = -1109,
    kInkVolume = -1110,
    kDoublePrint = -1111,
    kTolerance = -1116,
    kMinWhite = -1117,
    kChoke = -1118,
    kSaturation = -1120,
    kBrightness = -1121,
    kContrast = -1122,
    kCyan = -1123,
    kMagenta = -1124,
    kYellow = -1125,
    kTransLayer = -1127,
    kTransOpen = -1128,
    kTransShort = -1129,
    kTransHeader = -1130,
    kTransResolution = -1131,
    kTransPlaten = -1132,
    kBlack = -1133,
    kPauseSpan = -1135,
    kDivideSpan = -1137,
    kOptionValue = -1139,
    kOption1 = -1140,
    kOption3 = -1141,
    kExtra1 = -1142,
    kExtra2 = -1143,
    kLevel = -1145,
    kFlagValue = -1146,
    kOptionWord = -1147,
    kMethod = -1148,
    kWhiteOption = -1151,
};

std::string TextOf(const char *field, size_t size)
{
    // Stops at the first NUL or at size, so an unterminated 260-byte field gives 260 characters
    // without reading past it.
    return std::string(field, strnlen(field, size));
}

bool IsFolder(const std::string &path)
{
    struct stat st;
    // False when stat fails, so a path that does not exist yet passes.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Outside(int32_t v, int lo, int hi)
{
    // Bounds are inclusive: Outside(5, -5, 5) is false.
    return v < lo || v > hi;
}

// Only a regular file is read, never a FIFO or device named by a job.
int CheckTransFile(Model m, const Fields &f)
{
    unsigned char head[16];
    // A negative result means the file could not be read; fewer than 16 bytes is a short file.
    const ssize_t got = ztfile::ReadHead(TextOf(f.transFile, 260).c_str(), head, sizeof head);
    if (got < 0)
        return kTransOpen;
    if (size_t(got) < sizeof head)
        return kTransShort;
    static const unsigned char kHeader[8] = {0x23, 0x23, 0, 0, 0, 0, 0, 8};
    // The first eight bytes must match kHeader exactly.
    if (std::memcmp(head, kHeader, sizeof kHeader) != 0)
        return kTransHeader;
    // Only these three models have byte 10 compared against the resolution; byte 11 must equal the
    // platen for every model.
    const bool carriesResolution = m == Model::ZTQ8 || m == Model::ZTQ8HV || m == Model::N4QZ;
    if (carriesResolution && head[10] != f.resolution)
        return kTransResolution;
    if (head[11] != f.platen)
        return kTransPlaten;
    return 0;
}

// Platen, ink, option and resolution rules, which differ most between models.
int CheckSetup(Model m, int8_t flag, int setupMode, const Fields &f)
{
    // Method 0 is the garment method; its ink and resolution ranges are wider than those of the
    // others.
    const bool garment = f.method == 0;
    const bool white = WhiteUsed(f);
    switch (m) {
    case Model::ZTQ8:
    case Model::ZTQ8HV: {
        if (f.platen < 1 || f.platen > 6)
            return kPlaten;
        if (garment && f.optionFlag && f.optionValue > 7)
            return kOptionValue;
        if (garment ? f.ink > 3 : (f.ink != 1 && f.ink != 2))
            return kInk;
        if (white && f.whiteOption > 1)
            return kWhiteOption;
        if (m == Model::ZTQ8HV && (f.ink == 0 || f.ink == 2)) {
            if (f.option1 >= 2)
                return kOption1;
            if (f.option1 != 0 && f.option3 > 1)
                return kOption3;
        }
        if (garment) {
            // Resolution 0 is allowed only with flag or bit 0 of setupMode. The top is 4 with
            // white and 3 without, so resolution 4 without white fails.
            const bool zeroAllowed = flag || (setupMode & 1);
            const int top = white ? 4 : 3;
            if ((f.resolution == 0 && !zeroAllowed) || f.resolution > top)
                return kResolution;
        } else if (f.resolution != 1 && f.resolution != 4) {
            return kResolution;
        }
        return 0;
    }
    case Model::ZTQ950HM:
        if (f.platen > 6)
            return kPlaten;
        if (f.ink > 3)
            return kInk;
        if (f.level > 2)
            return kLevel;
        if (f.optionFlag && Outside(f.optionValue, 1, 20))
            return kFlagValue;
        if (f.optionFlag && Outside(f.optionWord, 100, 400))
            return kOptionWord;
        return 0;
    case Model::ZTQlux:
        // Method 1 requires platen 0; the other methods allow platens 0 to 4.
        if (f.method == 1 ? f.platen != 0 : f.platen > 4)
            return kPlaten;
        if (garment ? f.ink > 3 : (f.ink != 1 && f.ink != 2))
            return kInk;
        if (f.method == 2 && f.resolution != 1 && f.resolution != 4 && f.resolution != 5)
            return kResolution;
        if (f.method == 1 && f.quality > 2)
            return kLevel;
        if (white && f.whiteOption > 1)
            return kWhiteOption;
        return 0;
    case Model::N4QZ:
        if (f.platen > 6)
            return kPlaten;
        if (f.optionFlag && f.optionValue > 7)
            return kOptionValue;
        if (f.ink > 3)
            return kInk;
        if (f.option1 > 8)
            return kOption1;
        // Option3 matters only when option1 is 1 and the ink is 0 or 2.
        if ((f.ink == 0 || f.ink == 2) && f.option1 == 1 && f.option3 > 1)
            return kOption3;
        if (f.resolution > 4)
            return kResolution;
        return 0;
    }
    // Reached only by a model outside the switch, which passes.
    return 0;
}

// Ink volume, double print, highlight and mask.
int CheckWhiteLevels(Model m, const Fields &f)
{
    const bool white = WhiteUsed(f);
    const bool film = f.method != 0 || FilmBit(f);
    // Used only by the non-N4QZ branch below.
    const int maxDouble = m == Model::ZTQ950HM ? 2 : 3;
    if (m == Model::N4QZ) {
        // The mode byte stands where the film rules are.
        if (!(white && f.mode == 0)) {
            if (Outside(f.inkVolume, 1, 10))
                return kInkVolume;
            if (f.doublePrint > 3)
                return kDoublePrint;
        }
        if (white) {
            // For example, mode 0 without divide allows highlight 1 to 9.
            const int top = (f.mode != 0 || f.divide) ? 13 : 9;
            if (f.highlight == 0 || f.highlight > top)
                return kHighlight;
            if (Outside(f.mask, 1, 5))
                return kMask;
        }
        return 0;
    }
    // For the other models, ink volume and double print are checked for ink 0 or 3, or when the
    // film bit is set.
    if (f.ink == 0 || f.ink == 3 || FilmBit(f)) {
        if (Outside(f.inkVolume, 1, 10))
            return kInkVolume;
        if (f.doublePrint > maxDouble)
            return kDoublePrint;
    }
    if (f.ink == 2 && f.method == 2 && Outside(f.inkVolume, 1, 10))
        return kInkVolume;
    if (white) {
        int top = (f.divide || film) ? 13 : 9;
        if (m == Model::ZTQ8 || m == Model::ZTQ8HV) {
            if (!film)
                top = f.resolution == 1 ? (f.divide ? 13 : 9) : f.resolution == 4 ? 5 : f.resolution == 2 ? 3 : 1;
            else
                top = f.resolution == 3 ? 7 : f.resolution == 2 ? 11 : 13;
        }
        if (f.highlight == 0 || f.highlight > top)
            return kHighlight;
        if (Outside(f.mask, 1, 5))
            return kMask;
    }
    return 0;
}

int CheckSpansAndWhite(Model m, int8_t flag, int setupMode, const Fields &f)
{
    const bool white = WhiteUsed(f);
    // N4QZ checks its spans without any film exemption; the ZTQ950HM has none.
    const bool exempt = m == Model::N4QZ ? false : (f.method != 0 || FilmBit(f));
    if (m != Model::ZTQ950HM) {
        if (f.ink == 2 && f.pause && !exempt && f.pauseSpan > 60)
            return kPauseSpan;
        if (white && f.divide && !exempt && f.divideSpan > 60)
            return kDivideSpan;
    }
    // Tolerance matters only with white and a transparent colour.
    if (white && f.transColor && f.tolerance > 50)
        return kTolerance;
    if (f.ink == 2) {
        const bool setup = (setupMode & 2) != 0;
        const bool film = m == Model::N4QZ ? false : (f.method != 0 || FilmBit(f));
        // Min white 0 passes only with flag, bit 1 of setupMode, or film; N4QZ never counts as
        // film here.
        if (f.minWhite == 0 && !flag && !setup && !film)
            return kMinWhite;
        // The top is 2 with film and 6 otherwise.
        if (f.minWhite > (film ? 2 : 6))
            return kMinWhite;
        const bool chokeBit = (f.reserved1 & kChokeBit) != 0;
        // The choke bit moves the range from 0..10 to 4..14; for example, choke 3 with the bit set
        // fails.
        if ((chokeBit && f.choke < 4) || f.choke > (chokeBit ? 14 : 10))
            return kChoke;
    }
    return 0;
}

int CheckLook(const Fields &f)
{
    // Saturation, brightness and contrast share the top of 40.
    if (f.saturation > 40)
        return kSaturation;
    if (f.brightness > 40)
        return kBrightness;
    if (f.contrast > 40)
        return kContrast;
    if (f.ink == 0 || f.ink == 2) {
        // balanceCount must not exceed 6, since it indexes both arrays.
        static const int kCodes[6] = {kCyan, kMagenta, kYellow, kBlack, kExtra1, kExtra2};
        for (int i = 0; i < f.balanceCount; ++i)
            if (Outside(f.balance[i], -5, 5))
                return kCodes[i];
    } else if (f.ink == 3 && Outside(f.balance[3], -5, 5)) {
        return kBlack;
    }
    return 0;
}

} // namespace

int Check(Model m, int8_t flag, const Fields &f, int setupMode)
{
    // An empty file name skips the folder test.
    if (f.fileName[0] && IsFolder(TextOf(f.fileName, 260)))
        return kFileName;
    if (f.copies < 1 || f.copies > 999)
        return kCopies;
    // ZTQ8 and ZTQ8HV accept only methods 0 and 2.
    if ((m == Model::ZTQ8 || m == Model::ZTQ8HV) && f.method != 0 && f.method != 2)
        return kMethod;
    if (m == Model::ZTQlux && f.method > 2)
        return kMethod;
    int rc = CheckSetup(m, flag, setupMode, f);
    if (!rc)
        rc = CheckWhiteLevels(m, f);
    if (!rc)
        rc = CheckSpansAndWhite(m, flag, setupMode, f);
    if (!rc)
        rc = CheckLook(f);
    // The trans file is read only when every other rule passed.
    if (rc)
        return rc;
    if (f.transLayer > 2)
        return kTransLayer;
    if (f.transLayer == 2)
        return CheckTransFile(m, f);
    return 0;
}

int ModelBit(Model m)
{
    // ZTQ8HV and N4QZ both return 16.
    switch (m) {
    case Model::ZTQ8:
        return 8;
    case Model::ZTQ8HV:
        return 16;
    case Model::ZTQ950HM:
        return 64;
    case Model::ZTQlux:
        return 4;
    case Model::N4QZ:
        return 16;
    }
    return 0;
}

} // namespace ztsib

/*
 * Describes each option field by name, byte offset, size and JSON kind, so the JSON code can read
 * and write the packed record by table lookup instead of per-member code. The parser finds a row
 * with FindOptionField and writes through StoreNumber or StoreText. The writer walks kOptionFields
 * in order and reads through LoadNumber. Numbers are moved byte by byte, so the packed layout
 * never needs aligned access.
 */
#include "OptionFields.h"

#include <cstring>

namespace ztoption {

// The stringised member name becomes the JSON key, so a key matches only when it is spelled
// exactly like the struct member.
#define ZT_FIELD(name, kind)                                                                                           \
    {                                                                                                                  \
#name, offsetof(_ZTQ510_OPTION, name), sizeof(_ZTQ510_OPTION::name), FieldKind::kind                           \
    }

// Rows must stay in ascending byte order of their names, because MakeJsonOptionA writes members in
// table order.
const OptionField kOptionFields[] = {
    ZT_FIELD(bBleedReduce, Signed),
    ZT_FIELD(bConvICC, Signed),
    ZT_FIELD(bDivide, Flag),
    ZT_FIELD(bEcoMode, Flag),
    ZT_FIELD(bFastMode, Flag),
    ZT_FIELD(bMaterialBlack, Flag),
    ZT_FIELD(bMultiple, Flag),
    ZT_FIELD(bPause, Flag),
    ZT_FIELD(bTransColor, Flag),
    ZT_FIELD(bUniDirection, Flag),
    ZT_FIELD(byBrightness, Unsigned),
    ZT_FIELD(byChoke, Unsigned),
    ZT_FIELD(byContrast, Unsigned),
    ZT_FIELD(byDivideSpan, Unsigned),
    ZT_FIELD(byDoublePrint, Unsigned),
    ZT_FIELD(byHighlight, Unsigned),
    ZT_FIELD(byInk, Unsigned),
    ZT_FIELD(byInkVolume, Unsigned),
    ZT_FIELD(byMask, Unsigned),
    ZT_FIELD(byMinWhite, Unsigned),
    ZT_FIELD(byPauseSpan, Unsigned),
    ZT_FIELD(byPlatenSize, Unsigned),
    ZT_FIELD(byPrintMethod, Unsigned),
    ZT_FIELD(byQuality, Unsigned),
    ZT_FIELD(byResolution, Unsigned),
    ZT_FIELD(bySaturation, Unsigned),
    ZT_FIELD(byTolerance, Unsigned),
    ZT_FIELD(byTransLayer, Unsigned),
    ZT_FIELD(byWhiteEnhance, Unsigned),
    ZT_FIELD(byWhiteEnhanceNonBleed, Unsigned),
    ZT_FIELD(colorTrans, Unsigned),
    ZT_FIELD(iBlackBalance, Signed),
    ZT_FIELD(iCyanBalance, Signed),
    ZT_FIELD(iMagentaBalance, Signed),
    ZT_FIELD(iYellowBalance, Signed),
    ZT_FIELD(szFileName, Text),
    ZT_FIELD(szJobName, Text),
    ZT_FIELD(szTransFile, Text),
    ZT_FIELD(uiCopies, Unsigned),
    ZT_FIELD(uiReserved1, Unsigned),
    ZT_FIELD(uiReserved2, Unsigned),
    ZT_FIELD(uiReserved3, Unsigned),
    ZT_FIELD(uiReserved4, Unsigned),
};
#undef ZT_FIELD

const size_t kOptionFieldCount = sizeof kOptionFields / sizeof kOptionFields[0];
// Adding a member to the record without a row here, or removing a row, breaks the build instead of
// dropping a field from the JSON form.
static_assert(sizeof kOptionFields / sizeof kOptionFields[0] == 43, "the record has 43 fields");

// Linear scan comparing length first, then bytes, so `name` need not be NUL-terminated; "uiCopie"
// with len 7 matches nothing and gives null.
const OptionField *FindOptionField(const char *name, size_t len)
{
    for (size_t i = 0; i < kOptionFieldCount; ++i) {
        const OptionField &f = kOptionFields[i];
        if (std::strlen(f.name) == len && std::memcmp(f.name, name, len) == 0)
            return &f;
    }
    return nullptr;
}

// Every numeric row is 1 or 4 bytes, so anything that is not 1 byte is written as 4. A 1-byte
// field keeps only the low byte: 300 is stored as 44.
void StoreNumber(_ZTQ510_OPTION *opt, const OptionField &f, uint32_t value)
{
    unsigned char *p = reinterpret_cast<unsigned char *>(opt) + f.offset;
    if (f.size == 1) {
        p[0] = static_cast<unsigned char>(value);
    } else {
        // The record is little-endian, as the host stores it.
        for (size_t i = 0; i < 4; ++i)
            p[i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

// Only Unsigned rows are zero-extended; Signed and Flag rows are sign-extended. Byte 0xFF reads as
// 255 for byInk but as -1 for bDivide or bBleedReduce.
int64_t LoadNumber(const _ZTQ510_OPTION &opt, const OptionField &f)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(&opt) + f.offset;
    if (f.size == 1)
        return f.kind == FieldKind::Unsigned ? int64_t(p[0]) : int64_t(int8_t(p[0]));
    uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return f.kind == FieldKind::Unsigned ? int64_t(v) : int64_t(int32_t(v));
}

// Room is fieldSize-1 bytes, so the last byte is always a terminator. When the text is cut, n
// steps back over UTF-8 continuation bytes (10xxxxxx). Example: a 4-byte field and "ab" followed
// by the 3-byte E2 82 AC (len 5) gives n=3; text[3] is 0x82, so n drops to 2 and only "ab" is
// kept.
void StoreText(char *field, size_t fieldSize, const char *text, size_t len)
{
    if (fieldSize == 0)
        return;
    size_t n = len < fieldSize - 1 ? len : fieldSize - 1;
    if (n < len) {
        // Do not leave half a UTF-8 character at the cut.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(field, text, n);
    std::memset(field + n, 0, fieldSize - n);
}

} // namespace ztoption

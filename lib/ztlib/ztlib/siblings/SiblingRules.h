// What the option functions of the sibling models share: one view of a
// model's record, the ZTQ510 tables they reuse, and the rules with the
// places where the models part ways.
#ifndef ZTQ_SIBLING_RULES_H
#define ZTQ_SIBLING_RULES_H

#include <cstdint>

#include "ZTQ510PrintInfo.h"

namespace ztsib {

enum class Model { ZTQ8, ZTQ8HV, ZTQ950HM, ZTQlux, N4QZ };

// The record's values; fields the model's record does not have stay 0.
struct Fields {
    const char *fileName = ""; // up to 260 bytes, maybe unterminated
    uint32_t copies = 0;
    const char *jobName = ""; // up to 128 bytes, maybe unterminated
    int method = 0;           // 0 garment, 1 roll, 2 cut sheet
    int platen = 0, ink = 0, resolution = 0;
    int optionFlag = 0, optionValue = 0, whiteOption = 0, option1 = 0, option3 = 0;
    int mode = 0, level = 0, doubling = 0, quality = 0;
    int32_t optionWord = 0;
    int highlight = 0, mask = 0, inkVolume = 0, doublePrint = 0;
    bool divide = false, pause = false;
    int divideSpan = 0, pauseSpan = 0;
    bool materialBlack = false, multiple = false, transColor = false;
    uint32_t colorTrans = 0;
    int tolerance = 0, minWhite = 0, choke = 0, saturation = 0, brightness = 0, contrast = 0;
    int32_t balance[6] = {}; // cyan, magenta, yellow, black, the two extra inks
    int balanceCount = 4;
    bool uniDirection = false, ecoMode = false, fastMode = false;
    int transLayer = 0;
    const char *transFile = ""; // up to 260 bytes, maybe unterminated
    uint32_t reserved1 = 0, reserved2 = 0;
};

constexpr uint32_t kChokeBit = 0x00010000;
constexpr uint32_t kFilmRulesBit = 0x00020000;

inline bool FilmBit(const Fields &f)
{
    return (f.reserved1 & kFilmRulesBit) != 0;
}
inline bool WhiteUsed(const Fields &f)
{
    return f.ink == 1 || f.ink == 2;
}

// The model bit of the model file and of the environment data.
int ModelBit(Model m);

// setupMode: "SetupMode" of the model's file (ZTQ_GetCustomMode of ModelBit).
int Check(Model m, int8_t flag, const Fields &f, int setupMode);
int Whiteness(Model m, const Fields &f);
int PrintTime(Model m, const Fields &f);
int PrintTimeDisp(Model m, const Fields &f, int setupMode);
void ToPrintInfo(Model m, PRINT_INFO *out, const Fields &f);
void ToOutputInfo(Model m, OUTPUT_INFO *out, int8_t toFile, const Fields &f);

// A table entry with indexes past its end clamped to the last one.
template <typename T, size_t N> const T &At(const T (&table)[N], unsigned index)
{
    return table[index < N ? index : N - 1];
}

} // namespace ztsib

#endif

// Terms of the model rules shared by the checks, the adjustments and the
// figures of the option record.
#ifndef ZTQ510_OPTION_RULES_H
#define ZTQ510_OPTION_RULES_H

#include "ZTQ510Option.h"

namespace ztoption {

constexpr uint8_t kMethodGarment = 0;
constexpr uint8_t kMethodRoll = 1;
constexpr uint8_t kMethodCutSheet = 2;

constexpr uint32_t kChokeBit = 0x00010000;     // choke range 4..14
constexpr uint32_t kFilmRulesBit = 0x00020000; // film rules on a garment job
constexpr int kSetupBit = 2;                   // "SetupMode": minimum white 0 allowed

inline bool FilmRulesBit(const _ZTQ510_OPTION &o)
{
    return (o.uiReserved1 & kFilmRulesBit) != 0;
}
inline bool UnderFilmRules(const _ZTQ510_OPTION &o)
{
    return o.byPrintMethod != kMethodGarment || FilmRulesBit(o);
}
inline bool WhiteUsed(const _ZTQ510_OPTION &o)
{
    return o.byInk == 1 || o.byInk == 2;
}

// The check with the model file's "SetupMode" given.
int CheckOption(int8_t flag, const _ZTQ510_OPTION &opt, int setupMode);

} // namespace ztoption

#endif

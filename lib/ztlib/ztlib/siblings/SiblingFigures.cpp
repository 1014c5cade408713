// Whiteness and print time of the sibling models, from the ZTQ510 tables.
#include "OptionTables.h"
#include "SiblingRules.h"

namespace ztsib {
namespace {

// The sibling models know the first five rows (resolutions 0..4) of the
// ZTQ510 time tables.
constexpr unsigned kRows = 5;

// The ZTQ510 garment scheme; `flat` chooses the table whose every column is
// the row's colour time.
int GarmentTime(const Fields &f, bool flat)
{
    // With divide set, column 0 of the white table is used whatever the highlight; otherwise the
    // highlight picks the column.
    const unsigned whiteIndex = f.divide ? 0 : static_cast<unsigned>(f.highlight);
    const unsigned r = static_cast<unsigned>(f.resolution);
    int w = flat ? zttables::ColourTime(r, kRows) : zttables::WhiteTime(r, whiteIndex, kRows);
    // The flat white time is doubled only for white-only ink with multiple set. The colour time
    // below is doubled for multiple with any ink.
    if (flat && f.multiple && f.ink == 1)
        w *= 2;
    int c = zttables::ColourTime(r, kRows);
    if (f.multiple)
        c *= 2;
    // Ink 1 gives white only, and divide doubles it. Ink 2 adds the white and colour times,
    // except: with neither pause nor divide the longer of the two is used, and with both the white
    // is counted twice. For example, w=3 and c=4 give 4 with neither, 7 with one, and 10 with
    // both. Any other ink gives colour only.
    switch (f.ink) {
    case 1:
        return f.divide ? 2 * w : w;
    case 2:
        if (f.pause && f.divide)
            return c + 2 * w;
        if (!f.pause && !f.divide)
            return w > c ? w : c;
        return w + c;
    default:
        return c;
    }
}

int FilmSheetTime(const Fields &f)
{
    // Multiple gives 16, resolution 4 gives 8, and every other case gives 4.
    return f.multiple ? 16 : f.resolution == 4 ? 8 : 4;
}

int Ztq950Time(const Fields &f)
{
    const int base = f.doubling ? 8 : 4;
    // Levels above 2 count as 2. For ink 2 at level 0, base|3 gives 7 from base 4 and 11 from base
    // 8.
    const int level = f.level < 2 ? f.level : 2;
    switch (f.ink) {
    case 1:
        return level == 0 ? 7 : level == 1 ? 9 : (f.highlight >= 4 ? 13 : 9);
    case 2:
        return level == 0 ? (base | 3) : level == 1 ? base + 5 : base + 9;
    default:
        return base + 1;
    }
}

} // namespace

int Whiteness(Model m, const Fields &f)
{
    // Inks other than 1 and 2 have no whiteness.
    if (!WhiteUsed(f))
        return 0;
    bool film;
    // The ZTQ950HM always uses the normal table. The N4QZ uses the film table only through the
    // film bit. The other models also use it for any non-garment method.
    switch (m) {
    case Model::ZTQ950HM:
        film = false;
        break;
    case Model::N4QZ:
        film = FilmBit(f);
        break;
    default:
        film = f.method != 0 || FilmBit(f);
        break;
    }
    const unsigned h = static_cast<unsigned>(f.highlight);
    return film ? zttables::WhitenessFilm(h) : zttables::WhitenessNormal(h);
}

int PrintTime(Model m, const Fields &f)
{
    switch (m) {
    case Model::ZTQ950HM:
        return Ztq950Time(f);
    case Model::N4QZ:
        return GarmentTime(f, f.mode != 0);
    case Model::ZTQlux:
        // The roll method's time comes from the roll table, indexed by quality.
        if (f.method == 1)
            return zttables::RollTime(static_cast<unsigned>(f.quality));
        if (f.method != 0)
            return FilmSheetTime(f);
        return GarmentTime(f, FilmBit(f));
    default:
        return f.method != 0 ? FilmSheetTime(f) : GarmentTime(f, FilmBit(f));
    }
}

// PrintTime's units become display units. For the ZTQlux the result is returned directly, so the
// uni-direction doubling at the end applies to it only through the earlier doubling of v.
int PrintTimeDisp(Model m, const Fields &f, int setupMode)
{
    const int t = PrintTime(m, f);
    int result;
    if (m == Model::ZTQ950HM) {
        // The +0.4 rounds before truncation. For example, t=7 gives 77.78+0.4, which is 78.
        result = static_cast<int>(t * 100 / 9.0 + 0.4);
    } else if (m == Model::ZTQlux) {
        // As the ZTQ510's, the doubling taken before the divisions.
        int factor = (f.method == 2 && f.resolution == 1 && !f.multiple) ? 15 : 10;
        if (f.method == 0 && f.fastMode)
            factor -= 1;
        // Worked example: garment with t=4 and factor 10 gives v=4000, then 4000/10/4=100. The
        // roll method divides by 6 instead of 4.
        int v = t * factor * 100;
        if (f.uniDirection)
            v *= 2;
        return f.method == 1 ? (v / 10) / 6 : (v / 10) / 4;
    } else {
        const int d = t * 25;
        int factor = 10;
        const bool garment = m == Model::N4QZ || f.method == 0;
        if (!garment && f.resolution == 1 && !f.multiple)
            factor = 15;
        if (garment && f.resolution == 4)
            factor = (setupMode & 4) ? 15 : 14;
        // With multiple, the first 200 of d is not scaled. For example, t=16 gives d=400, and
        // factor 15 then gives 200*15/10+200=500.
        result = f.multiple ? (d - 200) * factor / 10 + 200 : d * factor / 10;
    }
    return f.uniDirection ? 2 * result : result;
}

} // namespace ztsib

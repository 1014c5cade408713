/*
 * Maps whiteness levels and roll, colour and white times from small tables. An index past a
 * table's end is clamped to its last entry rather than refused, so every lookup returns some
 * entry.
 */
#include "OptionTables.h"

#include <cstddef>

namespace zttables {

namespace {

// An index past the end yields the last entry: WhitenessFilm(20) returns kWhitenessFilm[13], which
// is 350.
template <typename T, size_t N> const T &At(const T (&table)[N], unsigned index)
{
    return table[index < N ? index : N - 1];
}

// Picks the time row: a `rows` outside 1 to kTimeRows counts as kTimeRows, and the resolution is
// capped at rows - 1. With rows 3, resolution 5 gives row 2, so ColourTime(5, 3) is 3.
unsigned Row(unsigned resolution, unsigned rows)
{
    const unsigned last = (rows > 0 && rows <= kTimeRows ? rows : kTimeRows) - 1;
    return resolution < last ? resolution : last;
}

const int kWhitenessNormal[16] = {0, 200, 250, 300, 350, 400, 450, 500, 550, 600, 650, 700, 750, 800, 0, 0};
const int kWhitenessFilm[14] = {0, 50, 75, 100, 125, 150, 175, 200, 225, 250, 275, 300, 325, 350};

const int kRollTime[3] = {5, 6, 8};
const int kColourTime[kTimeRows] = {2, 4, 3, 2, 4, 6};
const int kWhiteTime[kTimeRows][14] = {
    {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, {4, 4, 4, 4, 4, 4, 5, 5, 6, 6, 8, 8, 8, 8},
    {3, 3, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8}, {2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8},
    {4, 4, 4, 4, 4, 4, 5, 5, 6, 6, 8, 8, 8, 8}, {6, 6, 6, 6, 6, 6, 7, 8, 9, 9, 10, 11, 12, 12},
};

} // namespace

int WhitenessNormal(unsigned highlight)
{
    return At(kWhitenessNormal, highlight);
}

int WhitenessFilm(unsigned highlight)
{
    return At(kWhitenessFilm, highlight);
}

int RollTime(unsigned quality)
{
    return At(kRollTime, quality);
}

int ColourTime(unsigned resolution, unsigned rows)
{
    return kColourTime[Row(resolution, rows)];
}

int WhiteTime(unsigned resolution, unsigned whiteIndex, unsigned rows)
{
    return At(kWhiteTime[Row(resolution, rows)], whiteIndex);
}

} // namespace zttables

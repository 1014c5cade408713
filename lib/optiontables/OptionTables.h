// The whiteness and print-time tables of the ZTQ510 job options, which the
// sibling models use as well. An index past a table's end reads its last
// entry (indices that the option checks do not guard).
#ifndef ZT_OPTION_TABLES_H
#define ZT_OPTION_TABLES_H

namespace zttables {

// Rows of the time tables: one per resolution, 0 to 5.
constexpr unsigned kTimeRows = 6;

// Whiteness by highlight level, for garments and for film.
int WhitenessNormal(unsigned highlight);
int WhitenessFilm(unsigned highlight);
// Minutes of a roll print by quality.
int RollTime(unsigned quality);
// Minutes of the colour pass and of the white pass (by white index) at a
// resolution; `rows` is how many rows the model knows (the sibling models
// know the first five), a higher resolution reads the last of them.
int ColourTime(unsigned resolution, unsigned rows = kTimeRows);
int WhiteTime(unsigned resolution, unsigned whiteIndex, unsigned rows = kTimeRows);

} // namespace zttables

#endif

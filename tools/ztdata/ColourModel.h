// A smooth RGB to ink separation: grey balance, a black generation curve
// with under-colour removal, and a white underbase. Ink amounts are 0..1.
#ifndef ZTDATA_COLOUR_MODEL_H
#define ZTDATA_COLOUR_MODEL_H

namespace ztdata {

enum class WhiteUse {
    None,        // colour only, no white channel
    Underbase,   // white under colour, less under dark colours
    NoColour,    // white alone, following the lightness of the image
    Film,        // transfer film: white behind everything printed
    FilmReduced  // film with bleed reduction: less white under dark colours
};

struct Separation {
    bool useBlack;    // K generated; false lets the garment stand in for black
    WhiteUse white;
    double density;   // overall ink scale (high resolution lays more drops)
};

struct Inks {
    double k, y, c, m, w;
};

Inks Separate(const Separation &s, double r, double g, double b);

}  // namespace ztdata

#endif

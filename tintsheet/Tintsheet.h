// Colour chart library: predicted print and display colours from 17-point
// Lab tables, the closest printable colour, colour-space conversions and
// tint chart layouts. Called from one host thread at a time.
#ifndef TINTSHEET_H
#define TINTSHEET_H

#include <cstdint>

#include "TintsheetTables.h"

// Results of the table builders.
constexpr int kTintsheetOk = 0;
constexpr int kTintsheetNoStaging = -142;
constexpr int kTintsheetNoTable = -30006;
constexpr int kTintsheetBadParameter = -30007;

struct ChartPatch {
    int r, g, b;
    bool isBase;
};
struct ChartAxisLabel {
    int value;
    bool valid;
};
static_assert(sizeof(ChartPatch) == 16 && sizeof(ChartAxisLabel) == 8, "records shared with the host");

extern "C" {
TINTSHEET_EXPORT int Calc17GridTable(int whiteMode, bool hvEdition, int tone, bool garment);
TINTSHEET_EXPORT void RGB2Lab(double *L, double *a, double *b, int red, int green, int blue, int displayProfile);
TINTSHEET_EXPORT void Lab2RGB(int *red, int *green, int *blue, int displayProfile, double L, double a, double b);
TINTSHEET_EXPORT void CalcConvertedRgbColor(int matchMode, int *red, int *green, int *blue, double *deltaE,
                                            bool *inGamut, double L, double a, double b);
// Both return 0, or kTintsheetBadParameter (writing nothing) for a chart
// size, anchor, axis kind or step they cannot lay out.
TINTSHEET_EXPORT int MakeTintsheetHSV(int r, int g, int b, int sizeFlag, int rowStep, int columnStep, int chartSize,
                                      int anchor, int rowAxis, int columnAxis, ChartPatch *patches,
                                      ChartAxisLabel *rowLabels, ChartAxisLabel *columnLabels);
TINTSHEET_EXPORT int MakeTintsheetRGB(int r, int g, int b, int sizeFlag, int rowStep, int columnStep, int chartSize,
                                      int anchor, int rowAxis, int columnAxis, ChartPatch *patches,
                                      ChartAxisLabel *rowLabels, ChartAxisLabel *columnLabels);
}

TINTSHEET_EXPORT int Calc17GridTableIn(int displayProfile);
TINTSHEET_EXPORT int Hokan_sankakusui(uint16_t *rgb, double *out, int channels, int gridPoints, uint16_t *table);
TINTSHEET_EXPORT int XYZToLab(double *xyz, double *lab, double *white);
TINTSHEET_EXPORT int conv_RGBtoLab_pix(double *rgb, double *lab, int space);
TINTSHEET_EXPORT void RGB2HSV(int red, int green, int blue, int &h, int &s, int &v);
TINTSHEET_EXPORT void HSV2RGB(int &red, int &green, int &blue, int h, int s, int v);
TINTSHEET_EXPORT double cal_h(double a, double b);

#endif

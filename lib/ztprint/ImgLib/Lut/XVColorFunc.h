/* Colour functions of the saturation adjustment: CIE lightness, chroma and
 * hue of sRGB colours, and the simple hue model (red at 45 degrees) that
 * also serves the white-volume table. */
#ifndef XV_COLOR_FUNC_H
#define XV_COLOR_FUNC_H

#include "zt_export.h"

ZT_BEGIN_C

/* 8-bit sRGB to CIE L (0..100), C and H (degrees 0..360). */
void sRGB2LCH(double r, double g, double b, double *L, double *C, double *H);
/* CIE L, C, H to sRGB on the 10-bit scale (0..1020, steps of 4). */
void LCH2sRGB10(double L, double C, double H, int *r, int *g, int *b);
/* Hue model: L = (60 R + 30 G + 10 B) / 255, C = max - min, H with red at
 * 45, yellow 105, green 165, cyan 225, blue 285, magenta 345. */
void RGBtoLCH(double r, double g, double b, double *L, double *C, double *H);
/* Inverse of the hue model, 8-bit outputs. */
void LCHtoRGB(double L, double C, double H, int *r, int *g, int *b);

ZT_END_C

#endif

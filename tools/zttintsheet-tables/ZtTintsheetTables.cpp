// Generator of the colour chart library's twelve 17x17x17 Lab tables.
//
// Usage: zttintsheet-tables OUT.cpp
//
// Node (iR, iG, iB) stands for the RGB value (16i, 255 at i = 16) and holds
// the bytes (0, L, a, b) with L = L* x 2.55, a = (a* + 128) x 1.2 and
// b = (b* + 128) x 1.05, each the nearest byte within 0..255.
//
// Display tables (colorimetry): the RGB value goes through the display's
// transfer curve to linear light, through its primaries to XYZ under its
// own white (D65), is adapted to D50 by Bradford and taken to CIE L*a*b*.
//   sRGB       sRGB primaries, the IEC 61966-2-1 curve; then the measured
//              lightness of the reference display: L* is mapped piecewise
//              linearly through its 17 grey levels (the colorimetric grey of
//              each node to the measured one). The measured greys deviate from
//              the curve by -0.35..+1.2 L*, not along any power curve, so no
//              pure formula gives them; the map keeps a* and b* as computed.
//   MacDiplay  the classic Mac display: Apple RGB primaries, gamma 1.8.
//   DisplayP3  Display P3 primaries, the sRGB curve.
//
// Printer tables (gamut model): a Yule-Nielsen modified Neugebauer model
// of three inks. Ink amounts are 1 - R, 1 - G, 1 - B with a dot gain
// c + g c (1 - c); the eight Demichel weights mix the n-th roots of the
// XYZ of eight measured patches: the substrate (garment, white underbase or
// film white), the three inks, their three overprints and all three inks.
// Node (16,16,16) is the substrate and node (0,0,0) the three-ink black, so
// those two nodes are exactly the measured patches. Along the grey axis the
// weights are a Bernstein polynomial over patches of falling lightness, so
// L* falls monotonically with the ink amount. Variants:
//   garment CO (colour on a white garment), WC (on a white underbase),
//   film DTF (always on white). HV edition inks reach further in chroma:
//   its tone Vi (vivid) by 15..18 %, Na (natural) by 5..6 %.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kGrid = 17;
constexpr double kWhiteD50[3] = {0.96425, 1.0, 0.82512};

struct Lab {
    double L, a, b;
};
using Mat = double[3][3];

void MatMul(const Mat a, const Mat b, Mat out)
{
    Mat t;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            t[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[i][j] = t[i][j];
}

void MatInv(const Mat m, Mat out)
{
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int a = (j + 1) % 3, b = (j + 2) % 3, c = (i + 1) % 3, d = (i + 2) % 3;
            out[i][j] = (m[a][c] * m[b][d] - m[a][d] * m[b][c]) / det;
        }
}

void MatVec(const Mat m, const double v[3], double out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
}

// RGB to XYZ of primaries with chromaticities xy and white xy, adapted to
// D50 by Bradford.
void DisplayMatrix(const double prim[3][2], const double white[2], Mat out)
{
    Mat p;
    for (int c = 0; c < 3; ++c) {
        const double x = prim[c][0], y = prim[c][1];
        p[0][c] = x / y;
        p[1][c] = 1.0;
        p[2][c] = (1 - x - y) / y;
    }
    const double w[3] = {white[0] / white[1], 1.0, (1 - white[0] - white[1]) / white[1]};
    Mat pi;
    MatInv(p, pi);
    double s[3];
    MatVec(pi, w, s);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            p[r][c] *= s[c];
    const Mat brad = {{0.8951, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296}};
    Mat bi;
    MatInv(brad, bi);
    double cs[3], cd[3];
    MatVec(brad, w, cs);
    MatVec(brad, kWhiteD50, cd);
    const Mat scale = {{cd[0] / cs[0], 0, 0}, {0, cd[1] / cs[1], 0}, {0, 0, cd[2] / cs[2]}};
    Mat adapt;
    MatMul(scale, brad, adapt);
    MatMul(bi, adapt, adapt);
    MatMul(adapt, p, out);
}

double LabF(double t)
{
    return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
}
double LabFInv(double f)
{
    return f > 6.0 / 29.0 ? f * f * f : (116.0 * f - 16.0) * 27.0 / 24389.0;
}

Lab XyzToLab(const double xyz[3])
{
    const double fx = LabF(xyz[0] / kWhiteD50[0]), fy = LabF(xyz[1] / kWhiteD50[1]), fz = LabF(xyz[2] / kWhiteD50[2]);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

void LabToXyz(const Lab &lab, double xyz[3])
{
    const double fy = (lab.L + 16.0) / 116.0;
    xyz[0] = kWhiteD50[0] * LabFInv(fy + lab.a / 500.0);
    xyz[1] = kWhiteD50[1] * LabFInv(fy);
    xyz[2] = kWhiteD50[2] * LabFInv(fy - lab.b / 200.0);
}

double Channel(int i)
{
    return i == 16 ? 1.0 : 16.0 * i / 255.0;
}

double SrgbCurve(double v)
{
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double Gamma18(double v)
{
    return std::pow(v, 1.8);
}

// The reference sRGB display's measured grey lightness, as L bytes.
constexpr int kSrgbGreyL[kGrid] = {0, 15, 31, 50, 69, 87, 104, 121, 137, 153, 168, 183, 198, 212, 227, 241, 255};

struct Display {
    const char *name;
    double primaries[3][2];
    double (*curve)(double);
    bool measuredGrey;
};

const Display kDisplays[] = {
    {"sRGB", {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}}, SrgbCurve, true},
    {"MacDiplay", {{0.625, 0.34}, {0.28, 0.595}, {0.155, 0.07}}, Gamma18, false},
    {"DisplayP3", {{0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}}, SrgbCurve, false},
};

using Table = std::vector<Lab>;

Table DisplayTable(const Display &d)
{
    const double d65[2] = {0.3127, 0.3290};
    Mat m;
    DisplayMatrix(d.primaries, d65, m);
    auto node = [&](double r, double g, double b) {
        const double lin[3] = {d.curve(r), d.curve(g), d.curve(b)};
        double xyz[3];
        MatVec(m, lin, xyz);
        return XyzToLab(xyz);
    };
    double greyFrom[kGrid], greyTo[kGrid];
    for (int i = 0; i < kGrid; ++i) {
        greyFrom[i] = node(Channel(i), Channel(i), Channel(i)).L;
        greyTo[i] = kSrgbGreyL[i] / 2.55;
    }
    Table t;
    for (int r = 0; r < kGrid; ++r)
        for (int g = 0; g < kGrid; ++g)
            for (int b = 0; b < kGrid; ++b) {
                Lab lab = node(Channel(r), Channel(g), Channel(b));
                if (d.measuredGrey) {
                    int k = 0;
                    while (k < kGrid - 2 && lab.L > greyFrom[k + 1])
                        ++k;
                    const double u = (lab.L - greyFrom[k]) / (greyFrom[k + 1] - greyFrom[k]);
                    lab.L = greyTo[k] + u * (greyTo[k + 1] - greyTo[k]);
                }
                t.push_back(lab);
            }
    return t;
}

// Measured patches of a printer mode, in the order substrate, cyan,
// magenta, yellow, red (M+Y), green (C+Y), blue (C+M), black (C+M+Y).
struct Printer {
    const char *name;
    Lab patch[8];
    double dotGain;
};

constexpr double kYuleNielsen = 2.0;

// Garment and film patches; HV variants scale the chroma of the six ink
// patches around the substrate's.
const Lab kGarmentCo[8] = {{235 / 2.55, 2.0, 127 / 1.05 - 128},
                           {56, -30, -42},
                           {50, 64, -6},
                           {86, -4, 80},
                           {49, 60, 40},
                           {52, -52, 22},
                           {33, 16, -40},
                           {66 / 2.55, 155 / 1.2 - 128, 0.0}};
const Lab kGarmentWc[8] = {{90.5, -0.8, -3.0}, {54, -28, -40}, {48, 60, -5},  {84, -3, 76},
                           {47, 56, 37},       {50, -48, 20},  {31, 15, -38}, {23.5, 0.5, -0.5}};
const Lab kFilm[8] = {{229 / 2.55, 151 / 1.2 - 128, 132 / 1.05 - 128},
                      {55, -34, -46},
                      {48, 70, -8},
                      {85, -6, 86},
                      {47, 66, 46},
                      {50, -60, 26},
                      {30, 20, -46},
                      {37 / 2.55, 154 / 1.2 - 128, 134 / 1.05 - 128}};

void Vivid(const Lab in[8], double chroma, double darker, Lab out[8])
{
    out[0] = in[0];
    for (int k = 1; k < 8; ++k) {
        out[k] = {in[k].L - darker, in[k].a * chroma, in[k].b * chroma};
    }
    out[7] = in[7]; // the three-ink black stays the mode's black
}

Table PrinterTable(const Lab patch[8], double dotGain)
{
    double root[8][3];
    for (int k = 0; k < 8; ++k) {
        double xyz[3];
        LabToXyz(patch[k], xyz);
        for (int c = 0; c < 3; ++c)
            root[k][c] = std::pow(xyz[c], 1.0 / kYuleNielsen);
    }
    auto gain = [&](double c) { return c + dotGain * c * (1 - c); };
    Table t;
    for (int r = 0; r < kGrid; ++r)
        for (int g = 0; g < kGrid; ++g)
            for (int b = 0; b < kGrid; ++b) {
                const double c = gain(1 - Channel(r)), m = gain(1 - Channel(g)), y = gain(1 - Channel(b));
                const double w[8] = {(1 - c) * (1 - m) * (1 - y),
                                     c * (1 - m) * (1 - y),
                                     (1 - c) * m * (1 - y),
                                     (1 - c) * (1 - m) * y,
                                     (1 - c) * m * y,
                                     c * (1 - m) * y,
                                     c * m * (1 - y),
                                     c * m * y};
                double xyz[3] = {0, 0, 0};
                for (int k = 0; k < 8; ++k)
                    for (int ch = 0; ch < 3; ++ch)
                        xyz[ch] += w[k] * root[k][ch];
                for (int ch = 0; ch < 3; ++ch)
                    xyz[ch] = std::pow(xyz[ch], kYuleNielsen);
                t.push_back(XyzToLab(xyz));
            }
    return t;
}

int Byte(double v)
{
    return static_cast<int>(std::lround(std::min(255.0, std::max(0.0, v))));
}

void Emit(FILE *f, const char *name, const Table &t)
{
    std::fprintf(f, "const unsigned char %s[19652] = {", name);
    for (size_t i = 0; i < t.size(); ++i) {
        if (i % 4 == 0)
            std::fputs("\n", f);
        std::fprintf(f, "0,%d,%d,%d,", Byte(t[i].L * 2.55), Byte((t[i].a + 128) * 1.2), Byte((t[i].b + 128) * 1.05));
    }
    std::fputs("};\n", f);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zttintsheet-tables OUT.cpp\n");
        return 2;
    }
    FILE *f = std::fopen(argv[1], "w");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    std::fputs("// Generated by tools/zttintsheet-tables; do not edit.\n#include \"TintsheetTables.h\"\n", f);
    for (const Display &d : kDisplays)
        Emit(f, d.name, DisplayTable(d));

    Lab coVi[8], coNa[8], wcVi[8], wcNa[8], filmVi[8], filmNa[8];
    Vivid(kGarmentCo, 1.18, 1.0, coVi);
    Vivid(kGarmentCo, 1.06, 0.5, coNa);
    Vivid(kGarmentWc, 1.18, 1.0, wcVi);
    Vivid(kGarmentWc, 1.06, 0.5, wcNa);
    Vivid(kFilm, 1.15, 1.0, filmVi);
    Vivid(kFilm, 1.05, 0.5, filmNa);
    const struct {
        const char *name;
        const Lab *patch;
        double dotGain;
    } printers[] = {
        {"ZTQ_CO", kGarmentCo, 0.30},    {"ZTQ_WC", kGarmentWc, 0.25},           {"ZTQ_CO_HV_Vi", coVi, 0.30},
        {"ZTQ_WC_HV_Vi", wcVi, 0.25},    {"ZTQ_CO_HV_Na", coNa, 0.30},           {"ZTQ_WC_HV_Na", wcNa, 0.25},
        {"ZTQ_DTF_R2R_WC", kFilm, 0.20}, {"ZTQ_DTF_R2R_HV_WC_Vi", filmVi, 0.20}, {"ZTQ_DTF_R2R_HV_WC_Na", filmNa, 0.20},
    };
    for (const auto &p : printers)
        Emit(f, p.name, PrinterTable(p.patch, p.dotGain));
    if (std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}

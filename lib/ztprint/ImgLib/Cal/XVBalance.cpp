/* Colour balance: gammas per balance value from "ZTQ510.xvcb" bend the
 * C, M, Y and K curves before they are expanded. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "CallerFiles.h"
#include "XVCalibration.h"
#include "XVDataFile.h"

namespace {

constexpr int kLines = 11; /* balances -5 .. +5 */

/* A gamma is a positive number from 0.1 to 10; anything else (negative,
 * not a number, missing) would index the curve outside its 256 entries. */
bool ReadGamma(const char *&p, double &out)
{
    char *end = nullptr;
    out = strtod(p, &end);
    if (end == p || !(out >= 0.1 && out <= 10.0))
        return false;
    p = end;
    return true;
}

/* "label,CMY gamma,K gamma": everything up to the first comma is ignored,
 * then the two numbers with one separator character between them. */
bool ParseLine(const char *line, double &cmy, double &k)
{
    const char *p = strchr(line, ',');
    if (!p)
        return false;
    ++p;
    if (!ReadGamma(p, cmy) || *p == '\0')
        return false;
    ++p;
    return ReadGamma(p, k);
}

void Bend(uint16_t *curve, double gamma)
{
    if (gamma == 1.0)
        return;
    uint16_t t[256];
    t[0] = curve[0];
    t[255] = curve[255];
    for (int k = 1; k < 255; ++k) {
        int i = (int)(pow(k / 255.0, 1.0 / gamma) * 255.0);
        t[k] = curve[i < 0 ? 0 : i > 255 ? 255 : i];
    }
    for (int k = 1; k < 255; ++k)
        curve[k] = uint16_t((uint32_t(t[k - 1]) + t[k + 1]) / 2);
}

bool InRange(int bal)
{
    return bal >= -5 && bal <= 5;
}

} // namespace

int OpenBalanceFileAt(const char *path, uint16_t *c, uint16_t *m, uint16_t *y, uint16_t *k, int cyanBal, int magentaBal,
                      int yellowBal, int blackBal)
{
    FILE *f = ztfile::OpenRegularStream(path);
    if (!f)
        return XV_ERR_CAL_OPEN;
    double cmy[kLines], kg[kLines];
    char line[32];
    for (int i = 0; i < kLines; ++i) {
        /* A line longer than the buffer would shift every later line. */
        bool whole = fgets(line, sizeof line, f) && (strchr(line, '\n') || feof(f));
        if (!whole || !ParseLine(line, cmy[i], kg[i])) {
            fclose(f);
            return XV_ERR_CAL_SHORT;
        }
    }
    fclose(f);
    /* Balances outside -5..5 have no line of their own. */
    if (!InRange(cyanBal) || !InRange(magentaBal) || !InRange(yellowBal) || !InRange(blackBal))
        return XV_ERR_CAL_SHORT;
    Bend(c, cmy[cyanBal + 5]);
    Bend(m, cmy[magentaBal + 5]);
    Bend(y, cmy[yellowBal + 5]);
    Bend(k, kg[blackBal + 5]);
    return 0;
}

int OpenBalanceFile(uint16_t *c, uint16_t *m, uint16_t *y, uint16_t *k, int cyanBal, int magentaBal, int yellowBal,
                    int blackBal)
{
    char path[1024];
    if (XVGetDriverFilePath(path, sizeof path, "ZTQ510.xvcb") != 0)
        return XV_ERR_CAL_OPEN;
    return OpenBalanceFileAt(path, c, m, y, k, cyanBal, magentaBal, yellowBal, blackBal);
}

// State of the table-driven error diffusion, shared by its open, its
// writers and the tests.
#ifndef ERRDIFF_KQ13_INTERNAL_H
#define ERRDIFF_KQ13_INTERNAL_H

#include <cstdint>

// Records stand in the order K, C, M, Y, W (the order of a table's lines).
enum { KQ13_K = 0, KQ13_C = 1, KQ13_M = 2, KQ13_Y = 3, KQ13_W = 4, KQ13_RECORDS = 5 };

// Pipeline plane of each record.
constexpr int kKQ13Plane[KQ13_RECORDS] = {0, 2, 3, 1, 4};

struct _EDDATA {
    uint16_t input;
    uint8_t out;
    int16_t *cursor;
    int16_t T3, T2, T1, E3, E2, E1, TB, EB;
    int16_t *threshold;  // 256 x 256, oriented for this plane
    int16_t *modulation; // 256 x 256, oriented for this plane
    int32_t phase, base, x, y, A, B, counter;
    int16_t *t4; // 4 x the modulated threshold at each matrix position, made once per table
};

struct _KQ13MODULATION {
    int16_t MO, MS;
    uint8_t SH, SL;
};

struct _DEVDATA {
    _EDDATA rec[KQ13_RECORDS];
    _KQ13MODULATION mod;
    int16_t *errline[KQ13_RECORDS]; // 3 * w' + 12 each
    int32_t mode;
    uint8_t hr;
    int32_t outWidth; // w'
};

struct _HTSETTBL {
    int32_t key;
    int32_t mode;
    int16_t param[KQ13_RECORDS][8]; // T3, T2, T1, E3, E2, E1, TB, EB
};
extern const _HTSETTBL htSetTblDiffusion[5];

// File of each key in the driver folder, null for a key without one.
const char *KQ13FileName(int32_t key);

// Open with the table of `key`; the keyed files are looked for in
// driverFolder (null: the driver folder of the installation).
_DEVDATA *OpenErrdiff_KQ13(int32_t key, int8_t useFile, const char *path, uint8_t hr, int32_t width,
                           const char *driverFolder);

void ErrorDiffusionPageStart(_DEVDATA *d, void *unused, int32_t outWidth);
int sethalftone(_DEVDATA *d, int32_t key);
int readhalftone(_DEVDATA *d, const char *path);
int sethalftonerun(_DEVDATA *d, int32_t key, int8_t useFile, const char *path, const char *driverFolder);
// Makes the t4 matrices from the modulation record; after every table load.
void KQ13PrepareThresholds(_DEVDATA *d);

// Resets the position fields of the records in mask (bit r for record r):
// the next line of each is a forward pass on row 0.
void ResetErrdiff_KQ13_Records(void *handle, unsigned mask);

#endif

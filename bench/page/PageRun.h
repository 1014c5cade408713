/* One page through the exported pipeline for the benchmarks: the job
 * records of a garment page or of a colour-only 600 dpi page, a picture fed
 * in bands, and an output that counts bytes. */
#ifndef BENCH_PAGE_RUN_H
#define BENCH_PAGE_RUN_H

#include <cstdint>
#include <vector>

#include "ZTQ510PrintInfo.h"

enum class PageKind { Garment, Colour600 };

struct PageJobRecords {
    PRINT_INFO pi;
    OUTPUT_INFO oi;
};

/* Default options; Colour600 prints colour only at 600 dpi both ways. */
PageJobRecords PageRecords(PageKind kind);

struct PageResult {
    int32_t rc = 0;
    double seconds = 0;
    uint64_t bytes = 0;
};

/* The picture (rows of width x 3 bytes) in bands of bandLines lines. */
PageResult RunPage(const PageJobRecords &r, int32_t width, int32_t height, const std::vector<uint8_t> &rgb,
                   int32_t bandLines);

/* Peak resident memory of the process so far, in MiB. */
double PeakMiB();

/* Keeps the process on its first allowed core; false when it cannot. */
bool PinToOneCore();
int AllowedCores();

#endif

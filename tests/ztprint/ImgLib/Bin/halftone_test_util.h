// Small helpers for the halftoning tests: line buffers by plane and dot counts.
#ifndef HALFTONE_TEST_UTIL_H
#define HALFTONE_TEST_UTIL_H

#include <cstdint>
#include <string>
#include <vector>

struct Planes16 {
    std::vector<std::vector<uint16_t>> data;
    std::vector<uint16_t *> ptr;
    Planes16(int planes, int width, uint16_t value = 0);
    Planes16(const Planes16 &o) : data(o.data) { Point(); }
    Planes16 &operator=(const Planes16 &) = delete;
    void Point();
    uint16_t **get() { return ptr.data(); }
};

struct Planes8 {
    std::vector<std::vector<uint8_t>> data;
    std::vector<uint8_t *> ptr;
    Planes8(int planes, int bytes, uint8_t fill = 0);
    Planes8(const Planes8 &o) : data(o.data) { Point(); }
    Planes8 &operator=(const Planes8 &) = delete;
    void Point();
    uint8_t **get() { return ptr.data(); }
};

// Value of output pixel p of a plane packed `bits` bits per pixel from the top.
int PixelAt(const std::vector<uint8_t> &plane, int p, int bits);
int CountOnes(const std::vector<uint8_t> &plane, int bytes);

// A temporary folder removed with its files at the end of the test.
struct TempFolder {
    std::string path;
    TempFolder();
    ~TempFolder();
    std::string Write(const std::string &name, const std::string &text) const;
};

#endif

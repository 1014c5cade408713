// Writes the sample picture as a PNG: ztsample OUT.png [WIDTH HEIGHT [alpha]].
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ZtSample.h"

// Accepts the output path alone, with a size, or with a size and a fourth word.
int main(int argc, char **argv)
{
    if (argc != 2 && argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s OUT.png [WIDTH HEIGHT [alpha]]\n", argv[0]);
        return 2;
    }
    // The default size is 1200 x 1400.
    const int w = argc >= 4 ? std::atoi(argv[2]) : 1200;
    const int h = argc >= 4 ? std::atoi(argv[3]) : 1400;
    // Any fifth word other than "alpha" gives an RGB file.
    const bool alpha = argc == 5 && std::strcmp(argv[4], "alpha") == 0;
    // atoi gives 0 for text that is not a number, which is caught here. The 20000 cap keeps the
    // buffer at or below 1.6e9 bytes.
    if (w <= 0 || h <= 0 || w > 20000 || h > 20000) {
        std::fprintf(stderr, "ztsample: size out of range\n");
        return 2;
    }
    std::string err;
    const auto px = ztsample::Draw(w, h, alpha);
    if (!ztsample::WritePng(argv[1], px.data(), w, h, alpha ? 4 : 3, &err)) {
        std::fprintf(stderr, "ztsample: %s\n", err.c_str());
        return 1;
    }
    return 0;
}

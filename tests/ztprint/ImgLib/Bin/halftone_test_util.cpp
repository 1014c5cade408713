#include "halftone_test_util.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <unistd.h>

Planes16::Planes16(int planes, int width, uint16_t value) : data(planes, std::vector<uint16_t>(width, value))
{
    Point();
}

void Planes16::Point()
{
    ptr.clear();
    for (auto &p : data)
        ptr.push_back(p.data());
}

Planes8::Planes8(int planes, int bytes, uint8_t fill) : data(planes, std::vector<uint8_t>(bytes, fill))
{
    Point();
}

void Planes8::Point()
{
    ptr.clear();
    for (auto &p : data)
        ptr.push_back(p.data());
}

int PixelAt(const std::vector<uint8_t> &plane, int p, int bits)
{
    int perByte = 8 / bits;
    int shift = 8 - bits * (p % perByte + 1);
    return (plane[p / perByte] >> shift) & ((1 << bits) - 1);
}

int CountOnes(const std::vector<uint8_t> &plane, int bytes)
{
    int n = 0;
    for (int i = 0; i < bytes; ++i)
        n += __builtin_popcount(plane[i]);
    return n;
}

TempFolder::TempFolder()
{
    char tmpl[] = "/tmp/zt_halftone_XXXXXX";
    char *made = mkdtemp(tmpl);
    path = made ? made : "/tmp";
}

TempFolder::~TempFolder()
{
    if (DIR *d = opendir(path.c_str())) {
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.')
                unlink((path + "/" + e->d_name).c_str());
        closedir(d);
    }
    rmdir(path.c_str());
}

std::string TempFolder::Write(const std::string &name, const std::string &text) const
{
    std::string file = path + "/" + name;
    if (FILE *f = std::fopen(file.c_str(), "w")) {
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
    return file;
}

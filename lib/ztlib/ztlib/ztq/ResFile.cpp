#include "ResFile.h"

#include <cstdio>
#include <cstring>

#include "bundle_resources.h"

namespace {
constexpr long kMaxResource = 1L << 30; // a print file, not a disk image
}

int CResFile::Open(const char *name)
{
    data_.clear();
    pos_ = 0;
    if (!name)
        return -1;
    const std::string path = ztplat::MainBundleResourcePath(name, "xvq8");
    if (path.empty())
        return -1;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return -1;
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0)
        size = std::ftell(f);
    if (size < 0 || size > kMaxResource || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        return -1;
    }
    data_.resize(static_cast<size_t>(size));
    size_t got = size ? std::fread(data_.data(), 1, data_.size(), f) : 0;
    std::fclose(f);
    data_.resize(got);
    return 0;
}

unsigned CResFile::Read(unsigned char *dst, unsigned len)
{
    const uint64_t left = data_.size() - pos_;
    const unsigned n = left < len ? static_cast<unsigned>(left) : len;
    if (n)
        std::memcpy(dst, data_.data() + pos_, n);
    pos_ += n;
    return n;
}

/*
 * Loads a named bundle resource with extension "xvq8" whole into memory, up to 1 GiB, and hands it
 * out in sequential reads. Open clears the contents and the position, even when it fails.
 */
#include "ResFile.h"

#include <cstring>

#include "CallerFiles.h"
#include "bundle_resources.h"

namespace {
constexpr size_t kMaxResource = size_t(1) << 30; // a print file, not a disk image
}

int CResFile::Open(const char *name)
{
    data_.clear();
    pos_ = 0;
    if (!name)
        return -1;
    const std::string path = ztplat::MainBundleResourcePath(name, "xvq8");
    return !path.empty() && ztfile::ReadWhole(path.c_str(), &data_, kMaxResource) ? 0 : -1;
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

// Small purpose-made driver data files for the colour tests: each test
// writes its own files into its own temporary folder.
#ifndef XV_TEST_FILES_H
#define XV_TEST_FILES_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "zt_config.h"

namespace xvtest {

using Bytes = std::vector<uint8_t>;

inline void PutI32(Bytes &b, size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(uint32_t(v) >> (8 * i));
}

inline Bytes Header(const char *magic, int32_t kind, int32_t bits)
{
    Bytes b(116, 0);
    std::memcpy(b.data(), magic, std::strlen(magic) + 1);
    PutI32(b, 32, kind);
    PutI32(b, 36, bits);
    return b;
}

inline void PutU16s(Bytes &b, const std::vector<uint16_t> &v)
{
    for (uint16_t x : v) {
        b.push_back(uint8_t(x));
        b.push_back(uint8_t(x >> 8));
    }
}

// A fresh folder under the test's build folder, removed with the object.
struct TempDir {
    std::string path;
    TempDir()
    {
        std::string tmpl = std::string(ZT_TEST_BINARY_DIR) + "/tmpXXXXXX";
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        path = mkdtemp(buf.data()) ? buf.data() : "";
    }
    ~TempDir()
    {
        if (!path.empty())
            std::system(("rm -rf '" + path + "'").c_str());
    }
    std::string Write(const std::string &name, const Bytes &b) const
    {
        std::string p = path + "/" + name;
        FILE *f = std::fopen(p.c_str(), "wb");
        if (f) {
            if (!b.empty())
                std::fwrite(b.data(), 1, b.size(), f);
            std::fclose(f);
        }
        return p;
    }
    std::string WriteText(const std::string &name, const std::string &t) const
    {
        return Write(name, Bytes(t.begin(), t.end()));
    }
};

inline int GridValue(int n) { return n < 16 ? 16 * n : 255; }

// Driver folder file of the generated data, or empty when the build made none.
inline std::string DriverFile(const std::string &name)
{
    std::string p = std::string(ZT_DRIVER_FOLDER) + name;
    FILE *f = std::fopen(p.c_str(), "rb");
    if (!f)
        return "";
    std::fclose(f);
    return p;
}

}  // namespace xvtest

#endif

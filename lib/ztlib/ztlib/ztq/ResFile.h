// A resource of the application's bundle, read whole into memory.
#ifndef ZTQ_RES_FILE_H
#define ZTQ_RES_FILE_H

#include <cstdint>
#include <string>

class CResFile {
public:
    // Loads resource `name` with the extension "xvq8"; 0, or -1 when there is none.
    int Open(const char *name);
    uint64_t Size() const { return data_.size(); }
    // Copies min(len, bytes left) bytes and moves on; the count copied.
    unsigned Read(unsigned char *dst, unsigned len);
    int Close() { return 0; }

private:
    std::string data_;
    uint64_t pos_ = 0;
};

#endif

// Takes a fuzz input apart from the front: small numbers and byte runs, zero
// once the input is used up, so seeds are easy to write by hand.
#ifndef ZT_FUZZ_READER_H
#define ZT_FUZZ_READER_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class FuzzReader {
public:
    FuzzReader(const uint8_t *data, size_t size) : data_(data), size_(size) {}

    uint8_t U8() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t U16() { return uint16_t(U8() << 8 | U8()); }  // big-endian
    uint32_t U32() { return uint32_t(U16()) << 16 | U16(); }
    bool Bool() { return U8() & 1; }
    // Up to n bytes, fewer at the end of the input.
    std::vector<uint8_t> Bytes(size_t n)
    {
        n = std::min(n, size_ - at_);
        std::vector<uint8_t> v(data_ + at_, data_ + at_ + n);
        at_ += n;
        return v;
    }
    std::string Text(size_t n)
    {
        std::vector<uint8_t> v = Bytes(n);
        return std::string(v.begin(), v.end());
    }
    std::vector<uint8_t> Rest() { return Bytes(size_ - at_); }
    size_t Left() const { return size_ - at_; }

private:
    const uint8_t *data_;
    size_t size_;
    size_t at_ = 0;
};

#endif

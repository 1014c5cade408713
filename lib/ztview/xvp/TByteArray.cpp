/*
 * Holds up to kCapacity bytes in a heap buffer, of which the first size_ are valid. Every accessor
 * checks its range with Has, so reads outside the valid bytes give 0 and writes there are dropped.
 * Multi-byte values are stored high byte first. Reserve is the only way to grow past kCapacity,
 * and Copy from another array tries it first, falling back to a copy cut at the current capacity.
 */
#include "TByteArray.h"

#include <algorithm>
#include <cstring>
#include <new>

/* Not zeroed: only the valid bytes are ever read. */
TByteArray::TByteArray() : data_(new uint8_t[kCapacity]) {}

uint8_t TByteArray::GetByte(int64_t i) const
{
    return Has(i, 1) ? data_[size_t(i)] : 0;
}

uint16_t TByteArray::GetWord(int64_t i) const
{
    // Big-endian: bytes 0x12 then 0x34 give 0x1234.
    return Has(i, 2) ? uint16_t(data_[size_t(i)] << 8 | data_[size_t(i) + 1]) : 0;
}

uint32_t TByteArray::GetDWord(int64_t i) const
{
    if (!Has(i, 4))
        return 0;
    const uint8_t *p = data_.get() + i;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void TByteArray::SetByte(int64_t i, uint8_t v)
{
    if (Has(i, 1))
        data_[size_t(i)] = v;
}

void TByteArray::SetWord(int64_t i, uint16_t v)
{
    if (!Has(i, 2))
        return;
    data_[size_t(i)] = uint8_t(v >> 8);
    data_[size_t(i) + 1] = uint8_t(v);
}

void TByteArray::SetDWord(int64_t i, uint32_t v)
{
    if (!Has(i, 4))
        return;
    uint8_t *p = data_.get() + i;
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

uint8_t *TByteArray::operator[](int64_t i)
{
    return Has(i, 1) ? data_.get() + i : data_.get();
}

void TByteArray::Copy(const TByteArray &other)
{
    if (&other == this)
        return;
    // Without room for the whole source, only its first capacity_ bytes are copied.
    if (!Reserve(other.size_)) {
        Copy(other.size_, other.data_.get());
        return;
    }
    std::memcpy(data_.get(), other.data_.get(), size_t(other.size_));
    size_ = other.size_;
}

void TByteArray::Copy(uint64_t count, const uint8_t *bytes)
{
    size_ = bytes != nullptr ? std::min(count, capacity_) : 0;
    if (size_ > 0)
        std::memmove(data_.get(), bytes, size_t(size_));
}

void TByteArray::SetSize(uint64_t n)
{
    size_ = std::min(n, capacity_);
}

void TByteArray::Clear()
{
    // Zeroes only the valid bytes; the size stays as it was.
    std::memset(data_.get(), 0, size_t(size_));
}

bool TByteArray::Reserve(uint64_t n)
{
    if (n <= capacity_)
        return true;
    // Keeps n within size_t, so the size_t(n) cast below is exact.
    if (n > uint64_t(SIZE_MAX / 2))
        return false;
    std::unique_ptr<uint8_t[]> bigger(new (std::nothrow) uint8_t[size_t(n)]);
    if (!bigger)
        return false;
    std::memcpy(bigger.get(), data_.get(), size_t(size_));
    data_ = std::move(bigger);
    capacity_ = n;
    return true;
}

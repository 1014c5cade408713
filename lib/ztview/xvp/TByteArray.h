/* Byte buffer with big-endian accessors that never step outside the valid
 * bytes: reads outside give 0, writes outside do nothing. */
#ifndef ZT_XVP_TBYTEARRAY_H
#define ZT_XVP_TBYTEARRAY_H

#include <cstdint>
#include <memory>

class TByteArray {
public:
    static constexpr uint64_t kCapacity = 65536;

    TByteArray();
    TByteArray(const TByteArray &) = delete;
    TByteArray &operator=(const TByteArray &) = delete;

    uint8_t GetByte(int64_t i) const;
    uint16_t GetWord(int64_t i) const;
    uint32_t GetDWord(int64_t i) const;
    void SetByte(int64_t i, uint8_t v);
    void SetWord(int64_t i, uint16_t v);
    void SetDWord(int64_t i, uint32_t v);
    /* Byte i, or byte 0 when i is outside the valid bytes. */
    uint8_t *operator[](int64_t i);

    void Copy(const TByteArray &other);
    void Copy(uint64_t count, const uint8_t *bytes);
    void SetSize(uint64_t n);
    void RemoveAll() { size_ = 0; }
    void Clear();
    uint8_t *GetData() { return data_.get(); }
    const uint8_t *GetData() const { return data_.get(); }
    uint64_t GetSize() const { return size_; }
    uint64_t GetCapacity() const { return capacity_; }
    /* Makes room for n bytes (a record longer than the usual buffer, such as
     * a large preview); the valid bytes are kept. False when memory runs out. */
    bool Reserve(uint64_t n);

private:
    bool Has(int64_t i, int64_t n) const { return i >= 0 && uint64_t(i) + uint64_t(n) <= size_; }

    std::unique_ptr<uint8_t[]> data_;
    uint64_t size_ = 0;
    uint64_t capacity_ = kCapacity;
};

#endif

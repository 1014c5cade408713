/* The reader's read-ahead buffer: one per reader, so that two print files can
 * be read at once. A refill reads 16,384 bytes; the file has ended once the
 * position reaches a fill count below that. */
#ifndef ZT_VIEWER_XVPREADAHEAD_H
#define ZT_VIEWER_XVPREADAHEAD_H

#include <cstdint>
#include <cstdio>
#include <cstring>

class XvpReadAhead {
public:
    static constexpr size_t kSize = 16384;

    void Reset(FILE *f)
    {
        file_ = f;
        fill_ = pos_ = 0;
        ended_ = false;
        total_ = 0;
    }

    /* False at the end of the file. */
    bool Byte(uint8_t *b)
    {
        if (pos_ == fill_ && !Refill())
            return false;
        *b = buf_[pos_++];
        ++total_;
        return true;
    }

    /* Copies up to n bytes (out may be null to pass over them); the count copied. */
    size_t Read(uint8_t *out, size_t n)
    {
        size_t done = 0;
        while (done < n) {
            if (pos_ == fill_ && !Refill())
                break;
            const size_t k = n - done < fill_ - pos_ ? n - done : fill_ - pos_;
            if (out != nullptr)
                std::memcpy(out + done, buf_ + pos_, k);
            pos_ += k;
            done += k;
        }
        total_ += done;
        return done;
    }

    /* Bytes taken so far. */
    uint64_t Position() const { return total_; }

private:
    bool Refill()
    {
        if (ended_ || file_ == nullptr)
            return false;
        fill_ = std::fread(buf_, 1, kSize, file_);
        pos_ = 0;
        if (fill_ < kSize)
            ended_ = true;
        return fill_ > 0;
    }

    FILE *file_ = nullptr;
    uint8_t buf_[kSize];
    size_t fill_ = 0, pos_ = 0;
    bool ended_ = false;
    uint64_t total_ = 0;
};

#endif

/*
 * Copies a print stream and inserts a block of records right after its job-name record.
 * JobNameWalker sees the same chunks as Feed and reports the absolute offset where that record
 * ends. Feed copies bytes unchanged up to that offset, then passes them through a ring the size of
 * the block. Each output chunk therefore matches its input chunk in length, while the data runs a
 * block's length late. Finish returns the ring's contents, padded with zeros to a 10,240-byte
 * boundary.
 */
#include "ModifiedCopy.h"

#include <algorithm>
#include <cstring>

namespace ztq {
namespace {

constexpr uint16_t kJobNameCode = 0x22;
constexpr uint16_t kFileNameCode = 0x21;
constexpr uint16_t kEnvironCode = 0x75;
constexpr uint16_t kMarkerCode = 0x8D;
constexpr size_t kFileNameMax = 128;
constexpr uint64_t kPadUnit = 10240;
const uint8_t kJobStartMagic[5] = {0x1B, 0x7C, 0x31, 0x30, 0x40}; // ESC "|10@"

uint64_t RoundUp4(uint64_t v)
{
    return (v + 3) & ~uint64_t(3);
}

// A record is "##", a big-endian 16-bit code and 32-bit length, the payload, then zeros to a
// multiple of 4. A 5-byte payload takes 8+5+3 = 16 bytes.
void PutRecord(std::vector<uint8_t> &out, uint16_t code, const uint8_t *payload, uint32_t len)
{
    const uint8_t head[8] = {
        '#',         '#', uint8_t(code >> 8), uint8_t(code), uint8_t(len >> 24), uint8_t(len >> 16), uint8_t(len >> 8),
        uint8_t(len)};
    out.insert(out.end(), head, head + 8);
    out.insert(out.end(), payload, payload + len);
    out.resize(out.size() + (RoundUp4(len) - len), 0);
}

} // namespace

void JobNameWalker::Scan(const uint8_t *data, size_t n)
{
    size_t i = 0;
    while (i < n && state_ != kDone) {
        switch (state_) {
        case kZeros:
            if (data[i] == 0) {
                ++i;
                break;
            }
            state_ = kJobStart;
            got_ = 0;
            break;
        case kJobStart:
            buf_[got_++] = data[i++];
            // The first five bytes after the zero run must match the job-start magic; the rest of
            // the 32-byte job start is taken as it comes.
            if (got_ <= sizeof kJobStartMagic && buf_[got_ - 1] != kJobStartMagic[got_ - 1])
                state_ = kDone;
            else if (got_ == 32) {
                state_ = kHeader;
                got_ = 0;
            }
            break;
        case kHeader: {
            buf_[got_++] = data[i++];
            if (got_ <= 2 && buf_[got_ - 1] != '#') {
                state_ = kDone;
                break;
            }
            if (got_ < 8)
                break;
            const uint16_t code = uint16_t(buf_[2] << 8 | buf_[3]);
            const uint64_t len = uint64_t(buf_[4]) << 24 | uint64_t(buf_[5]) << 16 | uint64_t(buf_[6]) << 8 | buf_[7];
            got_ = 0;
            if (code == kJobNameCode) {
                found_ = true;
                // The block goes after the job-name payload and its padding: a header ending at
                // offset 100 with length 6 gives 108.
                insertAt_ = offset_ + i + RoundUp4(len);
                state_ = kDone;
            } else {
                skip_ = RoundUp4(len);
                // A zero-length record is followed directly by the next header.
                state_ = skip_ ? kSkip : kHeader;
            }
            break;
        }
        case kSkip: {
            const uint64_t take = std::min<uint64_t>(skip_, n - i);
            i += static_cast<size_t>(take);
            skip_ -= take;
            if (!skip_)
                state_ = kHeader;
            break;
        }
        case kDone:
            break;
        }
    }
    offset_ += n;
}

std::vector<uint8_t> BuildInsertBlock(const std::string &fileName, const uint8_t env[58], uint8_t marker)
{
    std::vector<uint8_t> block;
    const size_t nameLen = std::min(fileName.size(), kFileNameMax);
    PutRecord(block, kFileNameCode, reinterpret_cast<const uint8_t *>(fileName.data()), uint32_t(nameLen));
    uint8_t environ[64] = {};
    std::memcpy(environ, env, 58);
    // The environment record carries the 58 caller bytes, a 1 at 58 and zeros up to 64.
    environ[58] = 1;
    PutRecord(block, kEnvironCode, environ, sizeof environ);
    if (marker) {
        const uint8_t m[8] = {marker};
        PutRecord(block, kMarkerCode, m, sizeof m);
    }
    return block;
}

ModifiedCopy::ModifiedCopy(std::vector<uint8_t> block) : block_(std::move(block)) {}

void ModifiedCopy::StartInsert()
{
    ring_ = block_;
    head_ = 0;
    inserted_ = true;
}

void ModifiedCopy::Feed(const uint8_t *in, size_t n, uint8_t *out)
{
    walker_.Scan(in, n);
    size_t i = 0;
    if (!inserted_) {
        const uint64_t at = walker_.Found() ? walker_.InsertAt() : UINT64_MAX;
        if (at >= fed_ + n) { // the insertion point is not in this chunk
            std::memcpy(out, in, n);
            fed_ += n;
            return;
        }
        // Bytes before the insertion point pass straight through. From there on, each input byte
        // enters the ring and the oldest pending byte leaves it.
        i = static_cast<size_t>(at - fed_);
        std::memcpy(out, in, i);
        StartInsert();
    }
    // Past the insertion point the output runs K bytes behind the input.
    const size_t k = ring_.size();
    for (; i < n; ++i) {
        out[i] = ring_[head_];
        ring_[head_] = in[i];
        if (++head_ == k)
            head_ = 0;
    }
    fed_ += n;
}

std::vector<uint8_t> ModifiedCopy::Finish()
{
    // A job-name record that ends the file: the block goes after it.
    if (!inserted_ && walker_.Found() && walker_.InsertAt() == fed_)
        StartInsert();
    std::vector<uint8_t> pending;
    if (inserted_) {
        pending.assign(ring_.begin() + static_cast<std::ptrdiff_t>(head_), ring_.end());
        pending.insert(pending.end(), ring_.begin(), ring_.begin() + static_cast<std::ptrdiff_t>(head_));
    } else {
        pending = block_; // lands after the input's end
    }
    // e is how far the output so far runs past a 10,240 boundary: with fed_ at 25,000, e is 4,520
    // and the pad is 5,720.
    const uint64_t e = fed_ % kPadUnit;
    const uint64_t pad = e ? kPadUnit - e : 0;
    const bool dataPending = std::any_of(pending.begin(), pending.end(), [](uint8_t b) { return b != 0; });
    // When the pending data cannot fit in the padding, or the input did not end on a boundary, the
    // tail is sized 2*10,240 - e. Input length plus tail then ends on a boundary.
    if ((inserted_ && dataPending && pending.size() > pad) || e != 0) {
        // Pending bytes and zeros, ending the output on a multiple of 10,240.
        pending.resize(static_cast<size_t>(2 * kPadUnit - e), 0);
        return pending;
    }
    return {}; // zero padding of the input that the block pushed out
}

} // namespace ztq

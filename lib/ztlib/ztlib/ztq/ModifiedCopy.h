// The copy of ZTQ_SendFileModified: the insert block goes in right after the
// job-name record, found by walking the print stream's records, and the
// output keeps the input's length while it runs (the bytes pushed past it
// stay pending for the end).
#ifndef ZTQ_MODIFIED_COPY_H
#define ZTQ_MODIFIED_COPY_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ztq {

// Finds the end of the job-name record (0x22): zero run, job start, then
// "##" records skipped by their lengths. Stops at anything else.
class JobNameWalker {
public:
    void Scan(const uint8_t *data, size_t n);
    bool Found() const { return found_; }
    uint64_t InsertAt() const { return insertAt_; }

private:
    enum State { kZeros, kJobStart, kHeader, kSkip, kDone };
    State state_ = kZeros;
    uint64_t offset_ = 0; // of the next byte
    uint64_t skip_ = 0;
    uint8_t buf_[32] = {};
    size_t got_ = 0;
    bool found_ = false;
    uint64_t insertAt_ = 0;
};

// The block: file-name record 0x21, environment record 0x75 and, for a
// non-zero marker byte, record 0x8D.
std::vector<uint8_t> BuildInsertBlock(const std::string &fileName, const uint8_t env[58], uint8_t marker);

class ModifiedCopy {
public:
    explicit ModifiedCopy(std::vector<uint8_t> block);

    // Turns `n` input bytes into `n` output bytes.
    void Feed(const uint8_t *in, size_t n, uint8_t *out);
    // The bytes written after the last chunk, for an input of `inputLength`
    // bytes: pending bytes and zeros up to a multiple of 10,240, or nothing.
    std::vector<uint8_t> Finish();

    bool Inserted() const { return inserted_; }

private:
    void StartInsert();

    std::vector<uint8_t> block_;
    std::vector<uint8_t> ring_; // pending bytes once inserted, oldest at head_
    size_t head_ = 0;
    bool inserted_ = false;
    uint64_t fed_ = 0;
    JobNameWalker walker_;
};

} // namespace ztq

#endif

// The inserted records of ZTQ_SendFileModified: where they go, how the
// output keeps its length, and what the end of the copy writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "ModifiedCopy.h"
#include "print_file_builder.h"

namespace {

using ztqtest::Bytes;

const uint8_t *Env() {
    static uint8_t env[58];
    for (int i = 0; i < 58; ++i) env[i] = static_cast<uint8_t>(0xA0 + i);
    return env;
}

// The block written out by hand from the record layout.
TEST(ModifiedCopy, InsertBlockLayout) {
    Bytes b = ztq::BuildInsertBlock("job.xvq5", Env(), 0);
    ASSERT_EQ(b.size(), 16u + 72u);
    const uint8_t name[] = {'#', '#', 0, 0x21, 0, 0, 0, 8, 'j', 'o', 'b', '.', 'x', 'v', 'q', '5'};
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 16), Bytes(name, name + 16));
    const uint8_t env[] = {'#', '#', 0, 0x75, 0, 0, 0, 64};
    EXPECT_EQ(Bytes(b.begin() + 16, b.begin() + 24), Bytes(env, env + 8));
    EXPECT_EQ(0, std::memcmp(&b[24], Env(), 58));
    EXPECT_EQ(b[24 + 58], 1);
    EXPECT_EQ(Bytes(b.begin() + 24 + 59, b.end()), Bytes(5, 0));

    // A name of 10 bytes is padded to 12; the marker record carries its byte.
    Bytes m = ztq::BuildInsertBlock("abcdefghij", Env(), 1);
    ASSERT_EQ(m.size(), 8u + 12u + 72u + 16u);
    EXPECT_EQ(m[7], 10);
    EXPECT_EQ(m[18], 0);
    EXPECT_EQ(m[19], 0);
    const uint8_t marker[] = {'#', '#', 0, 0x8D, 0, 0, 0, 8, 1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Bytes(m.end() - 16, m.end()), Bytes(marker, marker + 16));

    // Only the first 128 bytes of a long name.
    Bytes l = ztq::BuildInsertBlock(std::string(300, 'n'), Env(), 0);
    EXPECT_EQ(l[6], 0);
    EXPECT_EQ(l[7], 128);
    EXPECT_EQ(l.size(), 8u + 128u + 72u);
}

// Runs the copy with the given chunk size; output = chunks then the tail.
Bytes CopyAll(const Bytes &in, const Bytes &block, size_t chunk, bool *inserted = nullptr) {
    ztq::ModifiedCopy copy(block);
    Bytes out;
    Bytes buf(chunk);
    for (size_t pos = 0; pos < in.size(); pos += chunk) {
        size_t n = std::min(chunk, in.size() - pos);
        copy.Feed(in.data() + pos, n, buf.data());
        out.insert(out.end(), buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(n));
    }
    Bytes tail = copy.Finish();
    out.insert(out.end(), tail.begin(), tail.end());
    if (inserted) *inserted = copy.Inserted();
    return out;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes r;
    for (const Bytes &p : parts) r.insert(r.end(), p.begin(), p.end());
    return r;
}

Bytes Slice(const Bytes &b, size_t from, size_t to) {
    return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(to));
}

const size_t kChunks[] = {40960, 10240, 4096, 997, 7, 1};

TEST(ModifiedCopy, PrintFileKeepsItsLength) {
    const Bytes block = ztq::BuildInsertBlock("job.xvq5", Env(), 1);
    const size_t k = block.size();
    uint64_t at = 0;
    const Bytes in = ztqtest::BuildPrintFile({}, &at);
    ASSERT_EQ(in.size(), 10240u);
    // The block right after the job-name record, the last K zero bytes dropped.
    const Bytes want = Concat({Slice(in, 0, at), block, Slice(in, at, in.size() - k)});
    for (size_t chunk : kChunks) EXPECT_EQ(CopyAll(in, block, chunk), want) << "chunk " << chunk;
}

TEST(ModifiedCopy, JobNameLength10IsSkippedAs8Plus12) {
    const Bytes block = ztq::BuildInsertBlock("a.xvq5", Env(), 0);
    uint64_t at = 0;
    ztqtest::PrintFileSpec spec;
    spec.jobName = "123456789";  // 9 characters and the zero: length 10
    const Bytes in = ztqtest::BuildPrintFile(spec, &at);
    const size_t nameRecord = at - 20;
    ASSERT_EQ(in[nameRecord + 3], 0x22);
    ASSERT_EQ(in[nameRecord + 7], 10);
    const Bytes out = CopyAll(in, block, 40960);
    EXPECT_EQ(Slice(out, at, at + block.size()), block);
}

// The job-name record lies past the first chunk of 40,960 bytes, and its
// header straddles a chunk boundary for some chunk sizes.
TEST(ModifiedCopy, InsertionPointInLaterChunk) {
    const Bytes block = ztq::BuildInsertBlock("late.xvq5", Env(), 0);
    for (size_t lead : {size_t(41000), size_t(40960 - 2432 - 32 - 8 - 4 - 16 - 3)}) {
        ztqtest::PrintFileSpec spec;
        spec.leadingRecord = lead;
        uint64_t at = 0;
        const Bytes in = ztqtest::BuildPrintFile(spec, &at);
        const Bytes want = Concat({Slice(in, 0, at), block, Slice(in, at, in.size() - block.size())});
        for (size_t chunk : kChunks) EXPECT_EQ(CopyAll(in, block, chunk), want) << lead << " chunk " << chunk;
    }
}

// Bytes 23 23 00 22 inside other records are not the job-name record.
TEST(ModifiedCopy, DecoyBytesAreNotTheJobName) {
    const Bytes block = ztq::BuildInsertBlock("d.xvq5", Env(), 0);
    ztqtest::PrintFileSpec spec;
    spec.jobName.clear();
    const Bytes in = ztqtest::BuildPrintFile(spec);
    bool inserted = true;
    EXPECT_EQ(CopyAll(in, block, 40960, &inserted), in);  // multiple of 10,240: unchanged
    EXPECT_FALSE(inserted);
}

TEST(ModifiedCopy, EndOfCopyCases) {
    const Bytes block = ztq::BuildInsertBlock("e.xvq5", Env(), 0);
    const size_t k = block.size();

    // No job-name record, 10,000 bytes: the block and zeros, 10,480 bytes more.
    const Bytes plain(10000, 0x42);
    EXPECT_EQ(CopyAll(plain, block, 40960), Concat({plain, block, Bytes(10480 - k, 0)}));

    // No closing padding: the pending bytes hold data. 10,000 bytes end in
    // 10,480 more; a multiple of 10,240 gets 20,480 more.
    uint64_t at = 0;
    ztqtest::PrintFileSpec spec;
    spec.padTo = 0;
    Bytes raw = ztqtest::BuildPrintFile(spec, &at);
    for (size_t size : {size_t(10000), size_t(10240), size_t(10240 * 4 + 10200)}) {
        Bytes in = raw;
        in.resize(size, 0x5A);
        const Bytes stream = Concat({Slice(in, 0, at), block, Slice(in, at, in.size())});
        const size_t e = size % 10240;
        Bytes want = stream;
        want.resize(size + 20480 - e, 0);
        for (size_t chunk : {size_t(40960), size_t(13)}) {
            Bytes out = CopyAll(in, block, chunk);
            EXPECT_EQ(out, want) << size << " chunk " << chunk;
            EXPECT_EQ(out.size() % 10240, 0u) << size;
        }
    }

    // A job-name record that ends the file: the block follows it.
    ztqtest::PrintFileSpec shortSpec;
    shortSpec.padTo = 0;
    Bytes cut = ztqtest::BuildPrintFile(shortSpec, &at);
    cut.resize(at);
    Bytes want = Concat({cut, block});
    want.resize(cut.size() + 20480 - cut.size() % 10240, 0);
    EXPECT_EQ(CopyAll(cut, block, 40960), want);

    // A name record whose length reaches past the file: nothing is inserted in between.
    Bytes broken = cut;
    broken[at - 8 - 4 + 4] = 0x7F;  // length field's top byte of the job-name record
    bool inserted = true;
    Bytes out = CopyAll(broken, block, 40960, &inserted);
    EXPECT_FALSE(inserted);
    EXPECT_EQ(Slice(out, 0, broken.size()), broken);

    // An empty input: the block and zeros are written only when e is not 0.
    EXPECT_TRUE(CopyAll(Bytes(), block, 40960).empty());
}

}  // namespace

namespace {

// Damaged and random inputs: never a crash, the copy keeps the input's
// length, and what is added ends the output on a multiple of 10,240.
TEST(ModifiedCopy, DamagedInputsKeepTheRules) {
    const Bytes block = ztq::BuildInsertBlock("r.xvq5", Env(), 3);
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    const Bytes good = ztqtest::BuildPrintFile({});
    for (int round = 0; round < 200; ++round) {
        Bytes in = good;
        if (round % 2) {
            in.resize(next() % 30000);
            for (auto &b : in) b = static_cast<uint8_t>(next() >> 24);
            if (in.size() > 2500) in[2432] = 0x1B, in[2433] = 0x7C, in[2434] = 0x31, in[2435] = 0x30, in[2436] = 0x40;
        } else {
            in.resize(next() % (good.size() + 1));
            for (int k = 0; k < 4 && !in.empty(); ++k) in[next() % in.size()] = static_cast<uint8_t>(next() >> 24);
        }
        const size_t chunk = 1 + next() % 5000;
        bool inserted = false;
        const Bytes out = CopyAll(in, block, chunk, &inserted);
        ASSERT_GE(out.size(), in.size());
        if (out.size() > in.size()) EXPECT_EQ(out.size() % 10240, 0u) << round;
        if (!inserted) EXPECT_EQ(Slice(out, 0, in.size()), in) << round;
    }
}

}  // namespace

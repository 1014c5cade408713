// Small print files built by hand: zero run, job start, header records with
// the job-name record, one layer with a raster record, job end, zero padding.
#ifndef ZTQ_TEST_PRINT_FILE_BUILDER_H
#define ZTQ_TEST_PRINT_FILE_BUILDER_H

#include <cstdint>
#include <string>
#include <vector>

namespace ztqtest {

using Bytes = std::vector<uint8_t>;

inline void Record(Bytes &b, uint16_t code, const Bytes &payload) {
    const uint32_t n = static_cast<uint32_t>(payload.size());
    const uint8_t head[8] = {'#', '#', uint8_t(code >> 8), uint8_t(code), uint8_t(n >> 24), uint8_t(n >> 16),
                             uint8_t(n >> 8), uint8_t(n)};
    b.insert(b.end(), head, head + 8);
    b.insert(b.end(), payload.begin(), payload.end());
    while (b.size() % 4) b.push_back(0);
}

struct PrintFileSpec {
    std::string jobName = "Job";  // empty: no job-name record
    size_t leadingRecord = 4;     // payload of a header record before the job name
    bool decoy = true;            // "##" 00 22 inside earlier payloads
    size_t padTo = 10240;         // 0: no closing padding
};

// Returns the file and, through insertAt, the offset just past the job-name record.
inline Bytes BuildPrintFile(const PrintFileSpec &s, uint64_t *insertAt = nullptr) {
    Bytes b(2432, 0);
    const uint8_t start[8] = {0x1B, 0x7C, 0x31, 0x30, 0x40, 0x0C, 0x50, 0x00};
    b.insert(b.end(), start, start + 8);
    b.resize(b.size() + 24, 0);
    Bytes lead(s.leadingRecord, 0x11);
    if (s.decoy && lead.size() >= 4) lead[0] = '#', lead[1] = '#', lead[2] = 0, lead[3] = 0x22;
    Record(b, 0x6F, lead);
    Record(b, 0x05, Bytes{0, 1, 0, 0, 0, 0, 0, 0});
    if (!s.jobName.empty()) {
        Bytes name(s.jobName.begin(), s.jobName.end());
        name.push_back(0);
        Record(b, 0x22, name);
    }
    if (insertAt) *insertAt = b.size();
    Record(b, 0x08, Bytes{1, 0, 0, 0, 0, 0, 0, 0});
    Record(b, 0x50, Bytes(16, 0x02));
    Bytes raster = {0, 0, 0, 0, '#', '#', 0, 0x22, 0, 0, 0, 10, 0x55, 0x66};
    Record(b, 0x57, raster);
    Record(b, 0x51, Bytes(16, 0));
    const uint8_t end[8] = {0x1B, 0x7C, 0x31, 0x30, 0x24, 0, 0, 0};
    b.insert(b.end(), end, end + 8);
    b.resize(b.size() + 8, 0x33);
    if (s.padTo) {
        b.resize(b.size() + 2048, 0);
        while (b.size() % s.padTo) b.push_back(0);
    }
    return b;
}

}  // namespace ztqtest

#endif

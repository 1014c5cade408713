// Firmware packages ("zpk"): big-endian 32-bit words whose numbers, fixed by
// two tables, give each component's version, data offset and data size.
// Plain C++, so the unit tests and the fuzzer link it alone.
#ifndef ZTBIDI_BINDINGS_FIRMWARE_PACKAGE_H
#define ZTBIDI_BINDINGS_FIRMWARE_PACKAGE_H

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ztbidi_bindings {

// Where one component stands in the package, by word number, and the kind
// the firmware download takes for it.
struct FirmwareWordRow {
    uint32_t version_word;
    uint32_t offset_word;
    uint32_t size_word;
    uint32_t component_id;
};

struct FirmwareLayout {
    const FirmwareWordRow *rows;
    size_t count;
};

// Bit 2 of the model flags: seven components; else bit 3 or 4: the first six
// rows of that table; else the eight-component table.
FirmwareLayout firmware_layout(int32_t model_flags);
// The bits of the model flags that pick the layout (and so the model family).
inline int32_t firmware_model_bits(int32_t model_flags)
{
    return model_flags & 0x1c;
}

// Word n: bytes 4n..4n+3, most significant first; 0 when they are not all there.
uint32_t package_word(const std::vector<uint8_t> &package, uint64_t n);

// "01.02.0AFF": eight upper-case hex digits with points after the 2nd and 4th.
std::string format_firmware_version(uint32_t value);
// Points removed, then hex digits (either case) after one optional "+";
// nothing else, and not above FFFFFFFF.
std::optional<uint32_t> parse_firmware_version(const std::string &text);

struct FirmwareEntry {
    uint32_t version;
    bool newer;
};

// The outcome of comparing a package with the printer's versions.
struct FirmwareComparison {
    int32_t code = 0; // 0 some newer, -2 none newer but some differ, -3 all equal
    std::vector<FirmwareEntry> entries;
    std::vector<std::string> package_versions;
    std::vector<std::string> resulting_versions;
};

FirmwareComparison compare_firmware_package(const std::vector<uint8_t> &package, const FirmwareLayout &layout,
                                            const std::vector<uint32_t> &current);

// One component to download: its kind and version, and where its data lies
// in the package.
struct FirmwarePartPlan {
    uint32_t kind;
    uint32_t version;
    uint64_t offset;
    uint32_t size;
};

// The newer components in row order, each with its data wholly inside the
// package (offset + size counted in 64 bits); the failure's text otherwise.
struct FirmwarePlan {
    std::vector<FirmwarePartPlan> parts;
    std::string error; // empty when the plan may be sent
};
FirmwarePlan plan_firmware_download(const std::vector<uint8_t> &package, const std::vector<FirmwareEntry> &entries,
                                    const FirmwareLayout &layout);

// Packages above this size are refused as unreadable.
constexpr uint64_t kMaxFirmwarePackageBytes = uint64_t(512) << 20;

// Reads the whole file (a regular file, at most kMaxFirmwarePackageBytes);
// false when it cannot be opened or read.
bool read_firmware_package(const std::string &path, std::vector<uint8_t> &out);

// The process-wide store of the last package read, consumed by an update.
struct FirmwareStore {
    std::mutex lock;
    std::vector<uint8_t> package;
    std::vector<FirmwareEntry> entries;
    int32_t model_bits = 0; // firmware_model_bits of the read's model flags

    void clear()
    {
        package.clear();
        package.shrink_to_fit();
        entries.clear();
        model_bits = 0;
    }
};
FirmwareStore &firmware_store();

// What the host gets from reading a package.
struct FirmwareReadResult {
    int32_t code = -1;
    std::vector<std::string> package_versions;
    std::vector<std::string> resulting_versions;
};

// The whole read: checks the versions (the error text when they do not
// parse or do not match the layout, with the store untouched), then
// replaces the store's content with the package and its comparison.
struct FirmwareReadOutcome {
    std::string error;
    FirmwareReadResult result;
};
FirmwareReadOutcome read_firmware_package_into(FirmwareStore &store, int32_t model_flags, const std::string &path,
                                               const std::vector<std::string> &current_versions);

} // namespace ztbidi_bindings

#endif

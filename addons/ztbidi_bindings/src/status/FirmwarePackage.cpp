/*
 * Reads a firmware package file, compares the versions it carries with the printer's, and plans
 * which components to download. firmware_layout picks a row table from the model flags, and
 * package_word reads the words those rows name. read_firmware_package_into parses the host's
 * version strings and reads the file into the shared store under its lock. It leaves there the
 * model bits and the comparison entries that plan_firmware_download later turns into offsets and
 * sizes.
 */
#include "FirmwarePackage.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "CallerFiles.h"

namespace ztbidi_bindings {
namespace {

// {version word, offset word, size word, component id}
constexpr FirmwareWordRow kEightComponents[] = {
    {104, 151, 162, 1}, {111, 160, 190, 2}, {121, 179, 184, 3}, {132, 189, 204, 5},
    {139, 215, 224, 6}, {145, 229, 239, 7}, {147, 242, 248, 8}, {109, 168, 173, 9},
};
constexpr FirmwareWordRow kSevenComponents[] = {
    {104, 151, 162, 1}, {109, 168, 173, 2}, {121, 179, 184, 3}, {132, 189, 204, 5},
    {139, 215, 224, 6}, {145, 229, 239, 7}, {147, 242, 248, 8},
};

int hex_digit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

FirmwareLayout firmware_layout(int32_t model_flags)
{
    // Bit 4 takes precedence over bits 8 and 16: flags 12 give seven rows, and flags 8 give six.
    if (model_flags & 4) {
        return {kSevenComponents, 7};
    }
    if (model_flags & (8 | 16)) {
        return {kSevenComponents, 6};
    }
    return {kEightComponents, 8};
}

uint32_t package_word(const std::vector<uint8_t> &package, uint64_t n)
{
    // The first test keeps 4n + 4 from wrapping; n = 2 needs at least 12 bytes and reads bytes 8
    // to 11.
    if (n > (UINT64_MAX - 4) / 4 || 4 * n + 4 > package.size()) {
        return 0;
    }
    const uint8_t *p = package.data() + 4 * n;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

std::string format_firmware_version(uint32_t value)
{
    char text[16];
    // 0x01020AFF gives "01.02.0AFF"; the ten characters fit the buffer.
    std::snprintf(text, sizeof text, "%02X.%02X.%04X", unsigned(value >> 24), unsigned((value >> 16) & 0xff),
                  unsigned(value & 0xffff));
    return text;
}

std::optional<uint32_t> parse_firmware_version(const std::string &text)
{
    std::string digits;
    // Points are dropped wherever they stand, so "0102.0AFF" and "01.02.0AFF" read alike.
    for (char c : text) {
        if (c != '.') {
            digits += c;
        }
    }
    size_t at = 0;
    if (at < digits.size() && digits[at] == '+') {
        ++at;
    }
    // An empty text or a lone "+" is not a version.
    if (at == digits.size()) {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (; at < digits.size(); ++at) {
        int d = hex_digit(digits[at]);
        if (d < 0) {
            return std::nullopt;
        }
        value = value * 16 + uint64_t(d);
        // The value is checked after each digit in 64 bits, so the multiplication never overflows;
        // leading zeros beyond eight digits are still accepted.
        if (value > UINT32_MAX) {
            return std::nullopt;
        }
    }
    return uint32_t(value);
}

FirmwareComparison compare_firmware_package(const std::vector<uint8_t> &package, const FirmwareLayout &layout,
                                            const std::vector<uint32_t> &current)
{
    FirmwareComparison out;
    bool all_equal = true, any_newer = false;
    // Rows beyond the current list are not compared; a word missing from a short package compares
    // as 0.
    for (size_t i = 0; i < layout.count && i < current.size(); ++i) {
        uint32_t version = package_word(package, layout.rows[i].version_word);
        bool newer = version > current[i];
        out.entries.push_back({version, newer});
        all_equal = all_equal && version == current[i];
        any_newer = any_newer || newer;
        out.package_versions.push_back(format_firmware_version(version));
        out.resulting_versions.push_back(format_firmware_version(newer ? version : current[i]));
    }
    // With no rows compared, all_equal stays true and the code is -3; a package with one newer and
    // one older component gives 0.
    out.code = all_equal ? -3 : any_newer ? 0 : -2;
    return out;
}

FirmwarePlan plan_firmware_download(const std::vector<uint8_t> &package, const std::vector<FirmwareEntry> &entries,
                                    const FirmwareLayout &layout)
{
    FirmwarePlan plan;
    // The comparison entries must line up one to one with the layout's rows.
    if (entries.size() != layout.count) {
        plan.error = "the stored firmware package does not match the model's components";
        return plan;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].newer) {
            continue;
        }
        const FirmwareWordRow &row = layout.rows[i];
        uint64_t offset = package_word(package, row.offset_word);
        uint32_t size = package_word(package, row.size_word);
        // In 64 bits: a 32-bit sum could wrap and point back into the package.
        if (offset + uint64_t(size) > package.size()) {
            // There is no partial plan: one component outside the package discards every part
            // already planned.
            plan.parts.clear();
            plan.error = "firmware component " + std::to_string(row.component_id) + " lies outside the package";
            return plan;
        }
        plan.parts.push_back({row.component_id, entries[i].version, offset, size});
    }
    return plan;
}

bool read_firmware_package(const std::string &path, std::vector<uint8_t> &out)
{
    out.clear();
    // c_str would end the path at an embedded NUL and so name another file.
    if (path.find('\0') != std::string::npos) {
        return false;
    }
    // A FIFO or a device is refused before it is opened.
    int fd = ztfile::OpenRegular(path.c_str());
    if (fd < 0) {
        return false;
    }
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && uint64_t(st.st_size) <= kMaxFirmwarePackageBytes;
    if (ok) {
        out.resize(size_t(st.st_size));
        size_t have = 0;
        while (have < out.size()) {
            // A read cut by a signal is retried; an early end of file leaves have short, and the
            // check below fails.
            ssize_t n = ::read(fd, out.data() + have, out.size() - have);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            have += size_t(n);
        }
        // The file must end where its size said: one that changes while it
        // is read is refused.
        char extra;
        ok = have == out.size() && ::read(fd, &extra, 1) == 0;
    }
    ::close(fd);
    if (!ok) {
        out.clear();
    }
    return ok;
}

FirmwareStore &firmware_store()
{
    // Built once as a function-local static and never destroyed, so no exit-time destructor runs
    // on it.
    static FirmwareStore *store = new FirmwareStore();
    return *store;
}

FirmwareReadOutcome read_firmware_package_into(FirmwareStore &store, int32_t model_flags, const std::string &path,
                                               const std::vector<std::string> &current_versions)
{
    FirmwareReadOutcome outcome;
    std::vector<uint32_t> current;
    for (size_t i = 0; i < current_versions.size(); ++i) {
        std::optional<uint32_t> v = parse_firmware_version(current_versions[i]);
        if (!v) {
            outcome.error = "current version " + std::to_string(i) + " is not a version";
            return outcome;
        }
        current.push_back(*v);
    }
    FirmwareLayout layout = firmware_layout(model_flags);
    if (current.size() != layout.count) {
        outcome.error =
            "expected " + std::to_string(layout.count) + " current versions, got " + std::to_string(current.size());
        return outcome;
    }
    std::lock_guard<std::mutex> hold(store.lock);
    // The store is cleared before the read, so a failed read leaves it empty rather than holding
    // the previous package; the lock is held until the outcome is built.
    store.clear();
    if (!read_firmware_package(path, store.package)) {
        store.clear();
        // A failed read reports -1 with no error text.
        outcome.result.code = -1;
        return outcome;
    }
    FirmwareComparison cmp = compare_firmware_package(store.package, layout, current);
    store.entries = std::move(cmp.entries);
    store.model_bits = firmware_model_bits(model_flags);
    outcome.result.code = cmp.code;
    outcome.result.package_versions = std::move(cmp.package_versions);
    outcome.result.resulting_versions = std::move(cmp.resulting_versions);
    return outcome;
}

} // namespace ztbidi_bindings

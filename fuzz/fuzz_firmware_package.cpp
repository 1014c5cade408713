// Firmware packages as the status classes read them: the comparison with the
// printer's versions and the plan of a download, whose every part must lie
// inside the package. Input: one byte of model flags, one byte saying which
// components the printer has at version 0 (the others at FFFFFFFF), then the
// package.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FirmwarePackage.h"

using namespace ztbidi_bindings;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2) {
        return 0;
    }
    const int32_t model_flags = data[0];
    const uint8_t at_zero = data[1];
    const std::vector<uint8_t> package(data + 2, data + size);
    const FirmwareLayout layout = firmware_layout(model_flags);
    std::vector<uint32_t> current;
    for (size_t i = 0; i < layout.count; ++i) {
        current.push_back((at_zero >> i) & 1 ? 0 : 0xFFFFFFFF);
    }
    FirmwareComparison cmp = compare_firmware_package(package, layout, current);
    if (cmp.entries.size() != layout.count || cmp.package_versions.size() != layout.count) {
        std::abort();
    }
    for (size_t i = 0; i < layout.count; ++i) {
        if (parse_firmware_version(cmp.package_versions[i]) != cmp.entries[i].version) {
            std::abort();
        }
    }
    FirmwarePlan plan = plan_firmware_download(package, cmp.entries, layout);
    volatile uint8_t sink = 0;
    for (const FirmwarePartPlan &p : plan.parts) {
        if (p.offset + p.size > package.size()) {
            std::abort();
        }
        if (p.size) {
            sink = sink + package[p.offset] + package[p.offset + p.size - 1];
        }
    }
    return 0;
}

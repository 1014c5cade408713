// The status classes' reading of library replies: JSON texts with string
// members, the clock reply, the quoted debug form, and the IP settings out of
// an EEPROM block at offsets the host chose. Input: one byte of mode, six
// bytes of three offsets (signed 16-bit, little-endian), then the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "StatusText.h"

using namespace ztbidi_bindings;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 7) {
        return 0;
    }
    const uint8_t mode = data[0];
    std::array<int32_t, 3> offsets;
    for (size_t i = 0; i < 3; ++i) {
        offsets[i] = int16_t(uint16_t(data[1 + 2 * i] | data[2 + 2 * i] << 8));
    }
    data += 7;
    size -= 7;
    const std::string text(reinterpret_cast<const char *>(data), size);
    switch (mode % 4) {
    case 0: {
        std::vector<std::string> values(13, "0");
        read_string_members(text, firmware_version_keys("fetch_firmware_version_for_ztq8"), values);
        sorted_compact_json(text);
        break;
    }
    case 1:
        read_local_time(text);
        parse_asctime_utc(text);
        break;
    case 2:
        if (quoted(text).size() < text.size() + 2 || host_name_field(text).size() > kHostNameBytes) {
            std::abort();
        }
        break;
    default: {
        // A copy of exactly the block's bytes, so a read past it is caught.
        std::vector<uint8_t> block(data, data + size);
        auto read = read_ipv4_settings(block.data(), block.size(), offsets);
        bool inside = true;
        for (int32_t o : offsets) {
            inside = inside && o >= 0 && uint64_t(o) + 4 <= block.size();
        }
        if (bool(read) != inside) {
            std::abort();
        }
    }
    }
    return 0;
}

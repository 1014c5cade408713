// The communication addon's maintenance readers: the schedule texts the
// library returns, EEPROM block bytes read at host offsets, and circulation
// time names. Input: one byte of mode, then
//   0: the schedule text;
//   1: two 16-bit offsets, a count and that many 16-bit offsets, then the
//      block's bytes (held in a buffer of exactly their size);
//   2: names, one per line, the first byte of each line its type.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "EepromValues.h"
#include "FuzzReader.h"
#include "Schedules.h"

using namespace ztbidi_bindings;

namespace {

void schedule_text(const std::string &text)
{
    ScheduleText read = read_schedule_text(text);
    if ((read.all_strings && !read.is_object) || (read.is_object && !read.parsed) ||
        (!read.all_strings && !read.members.empty())) {
        std::abort();
    }
    if (read.parsed) {
        // What is logged reads back as the same schedule.
        ScheduleText again = read_schedule_text(read.compact);
        if (!again.parsed || again.compact != read.compact || again.members != read.members) {
            std::abort();
        }
    }
    text_map_debug_form(read.members);
}

void eeprom(FuzzReader &in)
{
    const uint16_t tate_offset = in.U16(), yoko_offset = in.U16();
    std::vector<uint16_t> offsets(in.U8());
    for (auto &o : offsets) {
        o = in.U16();
    }
    const std::vector<uint8_t> block = in.Rest();
    const uint8_t *data = block.empty() ? nullptr : block.data();
    int16_t tate, yoko;
    int32_t code = read_alignment_words(data, block.size(), tate_offset, yoko_offset, tate, yoko);
    bool inside = size_t(tate_offset) + 2 <= block.size() && size_t(yoko_offset) + 2 <= block.size();
    if ((code == 0) != inside || (code != 0 && (tate || yoko))) {
        std::abort();
    }
    std::vector<int8_t> v_rates;
    code = read_v_rates(data, block.size(), offsets, v_rates);
    if ((code == 0 && v_rates.size() != offsets.size()) || (code != 0 && !v_rates.empty())) {
        std::abort();
    }
}

void circulation(const std::string &text)
{
    CirculationMap map;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end;
        if (end > start) {
            map[text.substr(start + 1, end - start - 1)] = text[start] & 1;
        }
        start = end + 1;
    }
    ztbidi_circulation_schedule_tag record{};
    if (build_circulation_schedule(map, record) == CirculationFault::None) {
        if (record.count != map.size() || record.count > 8) {
            std::abort();
        }
        for (size_t i = record.count; i < 8; ++i) {
            const auto &slot = record.schedules[i];
            if (slot.hours || slot.minutes || slot.type_ != 1) {
                std::abort();
            }
        }
    }
    circulation_debug_form(map);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    const std::string rest(reinterpret_cast<const char *>(data + 1), size - 1);
    switch (data[0] % 3) {
    case 0:
        schedule_text(rest);
        break;
    case 1: {
        FuzzReader in(data + 1, size - 1);
        eeprom(in);
        break;
    }
    default:
        circulation(rest);
    }
    return 0;
}

// The JSON form of the job option record.
#include <cstring>
#include <string>

#include "OptionFields.h"
#include "OptionJsonValue.h"
#include "ZTQ510Option.h"

using nlohmann::json;
using namespace ztoption;

namespace {

// A member of the wrong kind is skipped: the field keeps its default.
void ApplyMember(_ZTQ510_OPTION *opt, const OptionField &f, const json &v)
{
    char *base = reinterpret_cast<char *>(opt);
    if (f.kind == FieldKind::Text) {
        if (!v.is_string())
            return;
        const std::string &s = v.get_ref<const std::string &>();
        StoreText(base + f.offset, f.size, s.data(), s.size());
        return;
    }
    uint32_t n;
    if (JsonToInt32(v, &n))
        StoreNumber(opt, f, n);
}

void ParseInto(_ZTQ510_OPTION *opt, const char *text)
{
    json j = ParseJsonText(text);
    if (j.is_discarded() || !j.is_object())
        return;
    // Film methods have their own white defaults; explicit members still win.
    auto method = j.find("byPrintMethod");
    uint32_t m;
    if (method != j.end() && JsonToInt32(*method, &m) && m != 0) {
        opt->byMinWhite = 0;
        opt->byChoke = 3;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string &key = it.key();
        if (const OptionField *f = FindOptionField(key.data(), key.size()))
            ApplyMember(opt, *f, it.value());
    }
}

} // namespace

ZT_API _ZTQ510_OPTION *ParseOptionA(_ZTQ510_OPTION *opt, const char *text)
{
    if (!opt)
        return opt;
    DefaultOption(opt);
    try {
        ParseInto(opt, text);
    } catch (...) {
        // Nothing leaves the C interface; what was read so far stands.
    }
    return opt;
}

ZT_API int ValidateOptionA(const char *text)
{
    try {
        json j = ParseJsonText(text);
        if (j.is_discarded())
            return -1;
        if (j.is_null())
            return 0;
        if (j.is_array())
            return static_cast<int>(j.size() > 0x7FFFFFFF ? 0x7FFFFFFF : j.size());
        if (!j.is_object())
            return 1;
        int unknown = 0;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string &key = it.key();
            if (!FindOptionField(key.data(), key.size()))
                ++unknown;
        }
        return unknown;
    } catch (...) {
        return -1;
    }
}

ZT_API void MakeJsonOptionA(char *dst, size_t len, _ZTQ510_OPTION opt)
{
    if (!dst || len == 0)
        return;
    std::string text;
    try {
        json j = json::object();
        const char *base = reinterpret_cast<const char *>(&opt);
        for (size_t i = 0; i < kOptionFieldCount; ++i) {
            const OptionField &f = kOptionFields[i];
            switch (f.kind) {
            case FieldKind::Text:
                // A C caller may hand over a field without a terminator.
                j[f.name] = std::string(base + f.offset, strnlen(base + f.offset, f.size));
                break;
            case FieldKind::Flag:
                j[f.name] = LoadNumber(opt, f) != 0;
                break;
            case FieldKind::Signed:
                j[f.name] = LoadNumber(opt, f);
                break;
            case FieldKind::Unsigned:
                j[f.name] = static_cast<uint64_t>(LoadNumber(opt, f));
                break;
            }
        }
        // Invalid UTF-8 in a text field is written as U+FFFD.
        text = j.dump(-1, ' ', false, json::error_handler_t::replace);
    } catch (...) {
        text.clear();
    }
    size_t n = text.size() < len - 1 ? text.size() : len - 1;
    std::memcpy(dst, text.data(), n);
    std::memset(dst + n, 0, len - n);
}

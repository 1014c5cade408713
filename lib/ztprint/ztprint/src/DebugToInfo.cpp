// Debug overrides of the pipeline's job records. A job text can name data
// files here, so a name only counts when it resolves to a file inside the
// driver folder.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "OptionJsonValue.h"
#include "ZTQ510PrintInfo.h"
#include "ZTQDriver.h"

using nlohmann::json;

namespace {

enum class Target { Int32, Byte, Path, FileOutput };

struct DebugKey {
    const char *key;
    Target target;
    size_t offset; // in OUTPUT_INFO, or PRINT_INFO for bColorToWhite
    bool inPrintInfo;
};

#define OI(field) offsetof(OUTPUT_INFO, field), false
const DebugKey kDebugKeys[] = {
    {"BinarizationType", Target::Int32, OI(BinarizationType)},
    {"cProfileFilePath", Target::Path, OI(cProfileFilePath)},
    {"cImproveFilePath", Target::Path, OI(cImproveFilePath)},
    {"cCalFilePath", Target::Path, OI(cCalFilePath)},
    {"bPureCMYK", Target::Byte, OI(bPureCMYK)},
    {"bColorToWhite", Target::Byte, offsetof(PRINT_INFO, bColorToWhite), true},
    {"bInputCMYK", Target::Byte, OI(bInputCMYK)},
    {"iWidthCMYK", Target::Int32, OI(iWidthCMYK)},
    {"iHeightCMYK", Target::Int32, OI(iHeightCMYK)},
    {"cCMYKFilePath", Target::Path, OI(cCMYKFilePath)},
    {"bInputKQ13TBL", Target::Byte, OI(bInputKQ13TBL)},
    {"cKQ13TBLFilePath", Target::Path, OI(cKQ13TBLFilePath)},
    {"iColorType", Target::Int32, OI(iColorType)},
    {"iColorSize", Target::Int32, OI(iColorSize)},
    {"bFileOutput", Target::FileOutput, OI(iOutputKind)},
};
#undef OI

constexpr size_t kPathField = 260;
static_assert(sizeof(OUTPUT_INFO::cCalFilePath) == kPathField, "path fields are 260 bytes");

bool HasParentStep(const std::string &path)
{
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        size_t end = slash == std::string::npos ? path.size() : slash;
        if (path.compare(start, end - start, "..") == 0)
            return true;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return false;
}

// The full path of a data file named by a debug text, or false when it lies
// outside the driver folder or does not fit a path field. A relative name is
// taken inside the driver folder.
bool ResolveDataFile(const std::string &name, std::string *out)
{
    const std::string folder = ztq::DriverFolder();
    if (name.empty() || name.find('\0') != std::string::npos || HasParentStep(name))
        return false;
    std::string path;
    if (name[0] == '/') {
        if (name.compare(0, folder.size(), folder) != 0)
            return false;
        path = name;
    } else {
        path = folder + name;
    }
    if (path.size() >= kPathField)
        return false;
    // An existing file must still be inside once links are followed.
    char real[PATH_MAX];
    char realFolder[PATH_MAX];
    if (realpath(path.c_str(), real)) {
        if (!realpath(folder.c_str(), realFolder))
            return false;
        std::string inside = std::string(realFolder) + "/";
        if (std::strncmp(real, inside.c_str(), inside.size()) != 0)
            return false;
    }
    *out = path;
    return true;
}

void Apply(const DebugKey &k, const json &v, PRINT_INFO *pi, OUTPUT_INFO *oi)
{
    unsigned char *base = k.inPrintInfo ? reinterpret_cast<unsigned char *>(pi) : reinterpret_cast<unsigned char *>(oi);
    if (!base)
        return;
    unsigned char *field = base + k.offset;
    uint32_t n;
    switch (k.target) {
    case Target::Int32:
        if (ztoption::JsonToInt32(v, &n))
            std::memcpy(field, &n, sizeof n);
        break;
    case Target::Byte:
        if (ztoption::JsonToInt32(v, &n))
            *field = static_cast<unsigned char>(n);
        break;
    case Target::Path: {
        std::string path;
        if (v.is_string() && ResolveDataFile(v.get_ref<const std::string &>(), &path)) {
            std::memcpy(field, path.c_str(), path.size() + 1);
            std::memset(field + path.size() + 1, 0, kPathField - path.size() - 1);
        }
        break;
    }
    case Target::FileOutput:
        if (oi->iOutputKind != 0 && ztoption::JsonToInt32(v, &n))
            oi->iOutputKind = n ? 1 : 2;
        break;
    }
}

} // namespace

ZT_API void ParseDebugToInfoA(const char *text, PRINT_INFO *pi, OUTPUT_INFO *oi)
{
    try {
        json j = ztoption::ParseJsonText(text);
        if (j.is_discarded() || !j.is_object())
            return;
        for (const DebugKey &k : kDebugKeys) {
            auto it = j.find(k.key);
            if (it != j.end())
                Apply(k, *it, pi, oi);
        }
    } catch (...) {
        // A debug text never stops a job.
    }
}

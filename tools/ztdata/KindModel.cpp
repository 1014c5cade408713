// Model files: property lists whose integer "SetupMode" the driver reads.
#include "ZtData.h"

namespace ztdata {
namespace {

// Both names get identical content.
const char *const kModels[] = {"ZTQ510.plist", "ZTQlux.plist"};

// Each file sets SetupMode to 0; both are written even if the first fails, and any failure makes
// the result false.
bool WriteModels(const Output &out)
{
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n\t<key>SetupMode</key>\n\t<integer>0</integer>\n</dict>\n</plist>\n";
    bool ok = true;
    for (const char *m : kModels)
        ok = out.WriteText(m, text) && ok;
    return ok;
}

}  // namespace

// Registered under this name, which the program sorts and lists.
ZTDATA_KIND("model files (.plist)", WriteModels);

}  // namespace ztdata

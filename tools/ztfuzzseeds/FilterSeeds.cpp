// Seeds of fuzz_filter_options: the options text of a spool job as its print
// operation writes the settings (the print-key writer over option records),
// a raster job that leaves most keys to the PPD's defaults, changed default
// sets, and titles and copies at their limits. Zero-separated: options text,
// default set, copies, title.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "PrintKeys.h"
#include "ZTQ510Option.h"

namespace {

// CUPS's options text: name=value, values quoted.
std::string OptionsText(const ztapi::PrintSettingList &settings)
{
    std::string text;
    for (const auto &s : settings) {
        text += text.empty() ? "" : " ";
        text += s.first + "='" + s.second + "'";
    }
    return text;
}

bool WriteSeed(const std::string &root, const std::string &name, const std::string &options,
               const std::string &defaults, const std::string &copies, const std::string &title)
{
    const std::string folder = root + "/fuzz_filter_options";
    mkdir(folder.c_str(), 0755);
    std::string b = options;
    for (const std::string *s : {&defaults, &copies, &title}) {
        b.push_back('\0');
        b += *s;
    }
    FILE *f = std::fopen((folder + "/" + name).c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

bool FilterSeeds(const std::string &root)
{
    _ZTQ510_OPTION o;
    DefaultOption(&o);
    const std::string spooled = OptionsText(ztapi::SpoolPrintSettings(o, 42));
    _ZTQ510_OPTION edited = o;
    edited.bTransColor = 1;
    edited.colorTrans = 0x123456;
    edited.byWhiteEnhance = 3;
    edited.bPause = 1;
    edited.byPauseSpan = 30;
    const std::string changed = OptionsText(ztapi::SpoolPrintSettings(edited, 7));
    const std::string gate = std::string(ztapi::kGateKey) + "=0";
    // A title whose two-byte character straddles the field's last byte.
    const std::string longTitle = std::string(126, 'a') + "\xC3\xA9" + "end";
    return WriteSeed(root, "spooled-defaults", spooled, "", "1", "Job") &&
           WriteSeed(root, "spooled-changed", changed, "XvInk WhiteOnly\nXvQuality 3", "2", "Shirt") &&
           WriteSeed(root, "raster-ppd-defaults", gate + " XvResolution=1212dpi", "", "1", "Raster job") &&
           WriteSeed(root, "raster-changed-defaults", gate,
                     "XvResolution 1206dpi\nPageSize 16x21\nXvWEnhance 2.5\nXvTransparent 16777215\nXvChoke 9",
                     "5000", longTitle) &&
           WriteSeed(root, "no-gate", "XvResolution=1212api XvJobID=3", "XvPrintMethod Roll", "-3", "");
}

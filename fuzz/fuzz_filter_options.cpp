// The filter's reading of a job's options into the option record: the
// options text CUPS hands over, the default choices of the queue's PPD (the
// driver's own PPD, read once, with the input's default choices in place of
// its own), the copies and title arguments. The copies stay in range, the title is cut on a
// character boundary and terminated, and a record the option check passes
// comes back unchanged through the print settings a spool job writes.
#include <cups/cups.h>
#include <cups/ppd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "FilterOptions.h"
#include "PrintKeys.h"
#include "ZTQ510Option.h"

// The PPD interface is the filter's way to its queue's defaults.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

// The driver's PPD, read once, and its own default choices.
struct Ppd {
    ppd_file_t *file = nullptr;
    std::map<ppd_option_t *, std::string> defaults;
};

Ppd &DriverPpd()
{
    static Ppd ppd = [] {
        Ppd p;
        p.file = ppdOpenFile(ZT_FILTER_PPD);
        if (!p.file)
            std::abort(); // the target is useless without the driver's PPD
        for (ppd_option_t *o = ppdFirstOption(p.file); o; o = ppdNextOption(p.file))
            p.defaults[o] = o->defchoice;
        return p;
    }();
    return ppd;
}

// Splits at the first zero byte; the rest after it.
std::string Section(const uint8_t *&data, size_t &size)
{
    const void *zero = std::memchr(data, 0, size);
    const size_t n = zero ? size_t(static_cast<const uint8_t *>(zero) - data) : size;
    std::string s(reinterpret_cast<const char *>(data), n);
    data += zero ? n + 1 : n;
    size -= zero ? n + 1 : n;
    return s;
}

// Each "Key Choice" line of the set becomes that option's default choice,
// cut to a PPD name's length as the PPD reader cuts it; the rest keep the
// PPD's own.
void SetDefaults(Ppd &ppd, const std::string &set)
{
    for (auto &d : ppd.defaults)
        std::snprintf(d.first->defchoice, sizeof d.first->defchoice, "%s", d.second.c_str());
    std::istringstream lines(set);
    for (std::string line; std::getline(lines, line);) {
        const size_t space = line.find(' ');
        if (space == std::string::npos || space == 0)
            continue;
        if (ppd_option_t *o = ppdFindOption(ppd.file, line.substr(0, space).c_str()))
            std::snprintf(o->defchoice, sizeof o->defchoice, "%s", line.c_str() + space + 1);
    }
}

bool Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

// Zero-separated texts: the options text, the default set ("Key Choice" per
// line), the copies argument, the title.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string options = Section(data, size);
    const std::string set = Section(data, size);
    std::string copies = Section(data, size);
    std::string title = Section(data, size);

    Ppd &ppd = DriverPpd();
    SetDefaults(ppd, set);
    ztfilter::SetThisPPD(ppd.file);
    ztfilter::ParseOptions(options.c_str());
    char program[] = "ztq510filter", job[] = "1", user[] = "fuzz";
    char *argv[] = {program, job, user, &title[0], &copies[0], &options[0], nullptr};

    _ZTQ510_OPTION opt;
    std::memset(&opt, 0, sizeof opt);
    int32_t jobNumber = 0;
    (void)ztfilter::GetOption(ztapi::kGateKey);
    (void)ztfilter::GetZTQOption(&opt, 6, argv, &jobNumber);

    if (opt.uiCopies > 999)
        std::abort();
    const size_t kept = strnlen(opt.szJobName, sizeof opt.szJobName);
    if (kept == sizeof opt.szJobName || std::memcmp(opt.szJobName, title.c_str(), kept) != 0)
        std::abort(); // not terminated, or not the title's beginning
    if (kept < std::strlen(title.c_str()) && kept > 0 && Continuation(title[kept]))
        std::abort(); // cut inside a character

    if (ZTQ510_CheckOption(0, opt) >= 0) {
        const ztapi::PrintSettingList settings = ztapi::SpoolPrintSettings(opt, jobNumber);
        _ZTQ510_OPTION back = opt;
        const ztapi::KeyReading k = ztapi::ReadPrintKeys(&back, [&settings](const char *key) -> const char * {
            for (const auto &s : settings)
                if (s.first == key)
                    return s.second.c_str();
            return nullptr;
        });
        if (std::memcmp(&back, &opt, sizeof opt) != 0 || k.jobNumber != jobNumber || k.raster || !k.gate)
            std::abort(); // the settings of a spool job do not carry the record
    }
    ztfilter::FreeOptions();
    return 0;
}

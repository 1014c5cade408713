/*
 * Keeps the job's parsed options and the queue's PPD in file-scope state. SetThisPPD and
 * ParseOptions fill it, GetOption reads it, and FreeOptions releases the options and clears both.
 * GetZTQOption reads the print keys through GetOption, so the options must be parsed and the PPD
 * set before it is called.
 */
#include "FilterOptions.h"

#include <cups/cups.h>

#include <cstdlib>
#include <cstring>

namespace ztfilter {
namespace {

ppd_file_t *thisPPD = nullptr;
int num_options = 0;
cups_option_t *options = nullptr;

constexpr long kMostCopies = 999;

// The title cut to the field on a character boundary, always terminated.
void CopyTitle(char (&field)[128], const char *title)
{
    std::memset(field, 0, sizeof field);
    // n stops at 127, so the last byte stays 0. When the title fills the field, a cut inside a
    // UTF-8 character steps back to that character's first byte. For example, if byte 127 is a
    // continuation byte and byte 126 is its lead, only 126 bytes are copied.
    size_t n = strnlen(title, sizeof field - 1);
    if (n == sizeof field - 1)
        while (n > 0 && (static_cast<unsigned char>(title[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(field, title, n);
}

} // namespace

void SetThisPPD(ppd_file_t *ppd)
{
    thisPPD = ppd;
}

int ParseOptions(const char *text)
{
    num_options = cupsParseOptions(text, 0, &options);
    return num_options;
}

void FreeOptions()
{
    cupsFreeOptions(num_options, options);
    num_options = 0;
    options = nullptr;
    thisPPD = nullptr;
}

const char *GetOption(const char *key)
{
    if (!key)
        return "";
    // The job's own option comes first; the PPD default is used only when the job lacks it.
    if (const char *v = cupsGetOption(key, num_options, options))
        return v;
    if (!thisPPD)
        return nullptr;
    ppd_option_t *o = ppdFindOption(thisPPD, key);
    if (!o || o->num_choices == 0)
        return nullptr;
    return std::strcmp(o->defchoice, "None") == 0 ? "" : o->defchoice;
}

int GetZTQOption(_ZTQ510_OPTION *opt, int argc, char **argv, int32_t *jobNumber)
{
    const ztapi::KeyReading k = ztapi::ReadPrintKeys(opt, GetOption);
    *jobNumber = k.jobNumber;
    // A missing copies argument means 1. A negative count or one above 999 becomes 999, so "-3"
    // gives 999.
    long copies = argc > 4 ? std::strtol(argv[4], nullptr, 10) : 1;
    if (copies > kMostCopies || copies < 0)
        copies = kMostCopies;
    opt->uiCopies = uint32_t(copies);
    if (argc > 3)
        CopyTitle(opt->szJobName, argv[3]);
    // Nothing of these comes with a job.
    std::memset(opt->szFileName, 0, sizeof opt->szFileName);
    opt->bConvICC = 0;
    opt->byTransLayer = 0;
    std::memset(opt->szTransFile, 0, sizeof opt->szTransFile);
    opt->uiReserved3 = opt->uiReserved4 = 0;
    return k.raster ? 1 : 0;
}

} // namespace ztfilter

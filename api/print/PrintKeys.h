// The print-setting keys of the driver's queues: what a spool job's print
// operation writes and what the CUPS filter reads back into the option
// record. One table serves both sides.
#ifndef ZT_API_PRINT_KEYS_H
#define ZT_API_PRINT_KEYS_H

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ZTQ510Option.h"

namespace ztapi {

// A job without this setting prints nothing.
extern const char kGateKey[];

using PrintSettingList = std::vector<std::pair<std::string, std::string>>;

// The settings of a spool job's print operation, in the order they are set.
// A list index outside its table (a record the option check has not seen)
// writes no setting, so the queue's default applies.
PrintSettingList SpoolPrintSettings(const _ZTQ510_OPTION &opt, int32_t jobNumber);

// A job option by key: its text, or null when the job has none.
using OptionLookup = std::function<const char *(const char *key)>;

struct KeyReading {
    bool raster = true;    // the resolution chose raster input, else the spool band file
    int32_t jobNumber = 0; // XvJobID: the spool band file's number
    bool gate = false;     // the gate setting is present
};

// Fills the keyed fields of `opt` from the job options; the other fields
// are left as they are.
KeyReading ReadPrintKeys(_ZTQ510_OPTION *opt, const OptionLookup &lookup);

// The value readings shared by every key.
bool BooleanReading(const char *text);
int64_t IntegerReading(const char *text);
double RealReading(const char *text);

} // namespace ztapi

#endif

// The job's options as the filter reads them: the options argument that CUPS
// gives, falling back to the defaults of the queue's PPD.
#ifndef ZT_FILTER_OPTIONS_H
#define ZT_FILTER_OPTIONS_H

#include <cups/ppd.h>

#include "PrintKeys.h"
#include "ZTQ510Option.h"

namespace ztfilter {

void SetThisPPD(ppd_file_t *ppd);
// Parses the options argument; the number of options.
int ParseOptions(const char *text);
// Frees the options and forgets the PPD.
void FreeOptions();

// The job's option of that key; else the PPD option's default choice (an
// empty text for "None"); null when neither has it.
const char *GetOption(const char *key);

// Fills the record from the print-setting keys and the arguments; 1 for a
// raster job, 0 for a spooled one (its spool band file number in *jobNumber).
int GetZTQOption(_ZTQ510_OPTION *opt, int argc, char **argv, int32_t *jobNumber);

} // namespace ztfilter

#endif

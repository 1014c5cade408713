// The spool band file of a print API spool job, fed to the job in bands
// (the CUPS raster of an ordinary job is FilterRaster.h's).
#ifndef ZT_FILTER_INPUTS_H
#define ZT_FILTER_INPUTS_H

#include <sys/types.h>

#include <cstdint>

#include "FilterCancel.h"
#include "ZTPrint.h"

namespace ztfilter {

constexpr int32_t kSpoolOpenFailed = -998;

// The spool band file `number`.tmp of the spool folder, followed while its
// writer is still at work: the last band's result, 1 when it holds no band,
// -998 when it cannot be opened (or is not a regular file of `owner`, when
// owner is not (uid_t)-1), -1603 for a band the page cannot hold, or a
// band's code; CUPS is told why. The file is deleted once it was read to its
// end.
int ProcessApi(PRINTJOB_PARAM *job, int32_t number, uid_t owner);

} // namespace ztfilter

#endif

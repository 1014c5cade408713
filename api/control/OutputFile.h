// Output files of the export calls: the host names them, so they are
// created or, when a regular file is there, truncated (or appended to);
// never written through a link, never a FIFO or a device.
#ifndef ZT_API_CONTROL_OUTPUTFILE_H
#define ZT_API_CONTROL_OUTPUTFILE_H

#include <cstdio>

namespace ztctrl {

// Null when the file cannot be opened as above. Mode 0644 for a new file.
FILE *OpenOutput(const char *path, bool append);

} // namespace ztctrl

#endif

// The filter program: CUPS's arguments in, the job's result out.
#ifndef ZT_FILTER_MAIN_H
#define ZT_FILTER_MAIN_H

namespace ztfilter {

// The whole job: 0, 1 (arguments, PPD), or a negative code of the option
// check, the raster page (-1603), the print file (-999), the spool band file
// (-998) or the job.
int Run(int argc, char **argv);

// Only the low 8 bits of a status reach CUPS: a failure whose low byte is 0
// exits 1 rather than read as success.
int ExitStatus(int rc);

} // namespace ztfilter

#endif

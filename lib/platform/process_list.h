// The system's process list, read from /proc (standing in for the kernel's
// process table query of the original platform).
#ifndef ZT_PLATFORM_PROCESS_LIST_H
#define ZT_PLATFORM_PROCESS_LIST_H

#include <string>
#include <sys/types.h>
#include <vector>

namespace ztplat {

struct ProcessEntry {
    pid_t pid = -1;
    std::string shortName; // the kernel's short name (at most 15 characters)
    std::string exeName;   // base name of the executable, when readable
    std::string argv0Name; // base name of argv[0], when readable
};

// Every process of the system. False when the list cannot be read.
bool ListProcesses(std::vector<ProcessEntry> &out);

// True when a process of that name runs. The kernel cuts short names to 15
// characters, so the full base name of the executable or of argv[0] is
// compared too (exact, case-sensitive). *listed is false when the process
// list could not be read.
bool FindProcessByName(const char *name, pid_t *pid, bool *listed);

} // namespace ztplat

#endif

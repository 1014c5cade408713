/*
 * Builds the process list from /proc: each numeric entry gives a pid, and three names are read for
 * it, the kernel's short name, the executable's base name and argv[0]'s base name.
 * FindProcessByName takes a fresh list and compares a name with all three.
 */
#include "process_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace ztplat {
namespace {

std::string BaseName(const std::string &path)
{
    size_t slash = path.rfind('/');
    // "/usr/bin/foo" gives "foo"; a path ending in a slash gives an empty name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads at most `max` bytes of a small /proc file.
std::string ReadSmall(const std::string &path, size_t max)
{
    std::string s;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return s;
    s.resize(max);
    size_t got = 0;
    // Short reads are repeated until max bytes or end of file; an error keeps what was read so
    // far.
    while (got < max) {
        ssize_t n = read(fd, &s[got], max - got);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    s.resize(got);
    return s;
}

} // namespace

bool ListProcesses(std::vector<ProcessEntry> &out)
{
    out.clear();
    DIR *d = opendir("/proc");
    if (!d)
        return false;
    while (dirent *e = readdir(d)) {
        char *end = nullptr;
        long pid = strtol(e->d_name, &end, 10);
        // Only names made wholly of decimal digits and above zero are processes, so "." and "self"
        // are passed over.
        if (!end || *end != '\0' || pid <= 0)
            continue;
        const std::string base = std::string("/proc/") + e->d_name;
        ProcessEntry p;
        p.pid = static_cast<pid_t>(pid);
        p.shortName = ReadSmall(base + "/comm", 64);
        if (!p.shortName.empty() && p.shortName.back() == '\n')
            p.shortName.pop_back();
        char link[4096];
        ssize_t n = readlink((base + "/exe").c_str(), link, sizeof link - 1);
        if (n > 0) {
            link[n] = '\0';
            std::string exe = link;
            const char deleted[] = " (deleted)";
            // The kernel appends " (deleted)" to the link of an executable removed from disk:
            // "/usr/bin/foo (deleted)" still gives "foo".
            if (exe.size() > sizeof deleted - 1 &&
                exe.compare(exe.size() - (sizeof deleted - 1), std::string::npos, deleted) == 0)
                exe.resize(exe.size() - (sizeof deleted - 1));
            p.exeName = BaseName(exe);
        }
        std::string cmd = ReadSmall(base + "/cmdline", 4096);
        // cmdline holds the arguments separated by NULs, so the C string stops at the end of
        // argv[0].
        p.argv0Name = BaseName(std::string(cmd.c_str())); // up to the first NUL
        // A process none of whose names could be read is left out.
        if (!p.shortName.empty() || !p.exeName.empty() || !p.argv0Name.empty())
            out.push_back(std::move(p));
    }
    closedir(d);
    return true;
}

bool FindProcessByName(const char *name, pid_t *pid, bool *listed)
{
    std::vector<ProcessEntry> list;
    bool ok = ListProcesses(list);
    if (listed)
        *listed = ok;
    if (!ok || !name || !*name)
        return false;
    for (const ProcessEntry &p : list) {
        // The first match in /proc order wins.
        if (p.shortName == name || p.exeName == name || p.argv0Name == name) {
            if (pid)
                *pid = p.pid;
            return true;
        }
    }
    return false;
}

} // namespace ztplat

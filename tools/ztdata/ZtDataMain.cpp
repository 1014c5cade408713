// ztdata FOLDER: writes every registered kind of driver data file into
// FOLDER (made if missing). ztdata --list names the kinds.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "ZtData.h"

namespace {

// mkdir -p; folders it makes get mode 0755, existing ones are left alone.
bool MakeFolders(const std::string &path)
{
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '/')
            continue;
        std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), 0755) == 0) {
            chmod(part.c_str(), 0755);  // past the umask: the filter's user reads here
        } else if (errno != EEXIST) {
            std::fprintf(stderr, "ztdata: cannot make %s: %s\n", part.c_str(), std::strerror(errno));
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    auto &kinds = ztdata::Kinds();
    std::sort(kinds.begin(), kinds.end(),
              [](const ztdata::Kind &a, const ztdata::Kind &b) { return std::strcmp(a.name, b.name) < 0; });
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const auto &k : kinds)
            std::printf("%s\n", k.name);
        return 0;
    }
    if (argc != 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: ztdata FOLDER | --list\n");
        return 2;
    }
    ztdata::Output out{argv[1]};
    if (out.folder.back() != '/')
        out.folder += '/';
    if (!MakeFolders(out.folder.substr(0, out.folder.size() - 1)))
        return 1;
    int failed = 0;
    for (const auto &k : kinds) {
        if (!k.write(out)) {
            std::fprintf(stderr, "ztdata: %s failed\n", k.name);
            ++failed;
        }
    }
    return failed ? 1 : 0;
}

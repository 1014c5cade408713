// A fresh folder per test under the system's temporary folder, removed with
// everything in it; and running a program with its output captured.
#ifndef ZT_UTILITIES_TEST_FOLDER_H
#define ZT_UTILITIES_TEST_FOLDER_H

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TempFolder.h"

class TestFolder : public zttest::TempFolder {
public:
    TestFolder() : TempFolder("ztutil") {}
};

struct RunResult {
    int status = -1;
    std::string out, err;
};

inline std::string Slurp(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

/* Runs `command` (arguments already quoted) with standard output and error
 * captured in files of `folder`. */
inline RunResult RunCommand(const TestFolder &folder, const std::string &command)
{
    const std::string out = folder / ".run-out", err = folder / ".run-err";
    RunResult r;
    const int s = std::system((command + " >'" + out + "' 2>'" + err + "' </dev/null").c_str());
    r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    r.out = Slurp(out);
    r.err = Slurp(err);
    std::remove(out.c_str());
    std::remove(err.c_str());
    return r;
}

inline std::string Quote(const std::string &s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

#endif

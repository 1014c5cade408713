// An input name that holds a FIFO, then a device node of the caller's own:
// a call given it answers at once and never opens it (no writer released, no
// driver run). Needs tests/api on the include path; device nodes want root,
// so without it only the FIFO is tried.
#ifndef ZT_TESTS_SUPPORT_SPECIAL_INPUTS_H
#define ZT_TESTS_SUPPORT_SPECIAL_INPUTS_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "special_files.h"

namespace zttest {

template <class Call, class Result>
void ExpectSpecialInputRefused(const std::string &what, const std::string &path, Call call, const Result &want)
{
    for (const char *kind : {"FIFO", "device"}) {
        const bool device = kind[0] == 'd';
        if (device ? !specialfiles::MakeNullDevice(path) : !specialfiles::MakeFifo(path)) {
            EXPECT_TRUE(device) << what << ": cannot make the FIFO " << path;
            continue;
        }
        const std::string name = what + " (" + kind + ")";
        specialfiles::OpenWatch watch(path);
        EXPECT_TRUE(watch.ok()) << name;
        EXPECT_EQ(specialfiles::Bounded(name, call), want) << name;
        EXPECT_FALSE(watch.Opened()) << name << ": opened";
        ::unlink(path.c_str());
    }
}

} // namespace zttest

#endif

// Helpers of the control, status and log export tests: a simulated printer
// on this test process's own loopback address, files in a scratch folder,
// the time zone for the duration of a test.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "sim/Simulator.h"

namespace ctrltest {

// Made from the process id, so tests run side by side never meet on a port.
inline std::string TestAddress(int n)
{
    const unsigned pid = static_cast<unsigned>(getpid());
    return "127." + std::to_string(20 + pid % 200) + "." + std::to_string(1 + pid / 200 % 250) + "." +
           std::to_string(n);
}

inline std::unique_ptr<ztsim::Simulator> StartSim(int n, ztsim::PrinterState state = {})
{
    ztsim::Config c;
    c.address = TestAddress(n);
    c.state = state;
    auto sim = std::make_unique<ztsim::Simulator>(c);
    EXPECT_TRUE(sim->Start()) << sim->Error();
    return sim;
}

// A folder of its own for each test (named after it), removed afterwards.
class Scratch {
public:
    Scratch()
    {
        const auto *info = testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::string(ZT_TEST_BINARY_DIR) + "/ctrl-" + info->test_suite_name() + "-" + info->name();
        std::system(("rm -rf '" + dir_ + "'").c_str());
        mkdir(dir_.c_str(), 0755);
    }
    ~Scratch() { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    std::string operator/(const std::string &name) const { return dir_ + "/" + name; }
    const std::string &Dir() const { return dir_; }

private:
    std::string dir_;
};

inline std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool Exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char *tz)
    {
        if (const char *old = std::getenv("TZ"))
            old_ = old, had_ = true;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (had_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string old_;
    bool had_ = false;
};

} // namespace ctrltest

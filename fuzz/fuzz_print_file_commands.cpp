// The command cutter of the print-file tools on any bytes: a copy made
// command by command is the input byte for byte up to where the cut stopped,
// and all of it when the cut reached the end. The print-time estimate runs
// over the same bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CPrintTime.h"
#include "CXvpCmd.h"
#include "FuzzFile.h"

namespace {

std::vector<uint8_t> Slurp(const std::string &path)
{
    std::vector<uint8_t> v;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return v;
    uint8_t buf[65536];
    size_t k;
    while ((k = std::fread(buf, 1, sizeof buf, f)) > 0)
        v.insert(v.end(), buf, buf + k);
    std::fclose(f);
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string out =
        std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/fuzz_print_file_commands." +
        std::to_string(getpid());
    FuzzFile file(data, size);
    CXvpCmd in, copy;
    if (in.Open(file.path(), 0) != 0 || copy.Open(out.c_str(), 1) != 0)
        return 0;
    int64_t n;
    uint64_t taken = 0;
    while ((n = in.Read()) > 0) {
        copy.Write(in);
        taken += uint64_t(n);
    }
    copy.Close();
    const std::vector<uint8_t> got = Slurp(out);
    if (got.size() != taken || (n == 0 && taken != size) || taken > size ||
        (!got.empty() && std::memcmp(got.data(), data, got.size()) != 0))
        abort(); // a command lost, changed or invented bytes
    CPrintTime t;
    int seconds = 0;
    if (t.Open(file.path()) == 0)
        (void)t.Process(&seconds);
    return 0;
}

// Every print-file tool entry point on a hostile file (as both inputs where
// a tool takes two, or a second file of its own): a result inside the tool's
// own code family, no output left under the output's name after a failure,
// and a written output that the command cutter reads to its end.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CXvpCmd.h"
#include "FuzzFile.h"
#include "FuzzReader.h"
#include "ZTXvpApi.h"

namespace {

bool Exists(const std::string &path)
{
    return access(path.c_str(), F_OK) == 0;
}

// A print file the tools wrote: commands from its start to its end.
void CheckWhole(const std::string &path)
{
    if (!Exists(path))
        return;
    CXvpCmd in;
    if (in.Open(path.c_str(), 0) != 0)
        abort();
    int64_t n;
    while ((n = in.Read()) > 0) {}
    if (n != 0)
        abort(); // a written file the cutter cannot read to its end
}

/* A result of family `base` (or 0); stacking and merging reach -2810. */
void Check(int32_t rc, int32_t base, int32_t lowest, const std::string &out, bool keepsOutput)
{
    if (rc != 0 && (rc > base || rc < lowest))
        abort(); // a code outside the tool's family
    if (rc != 0 && !keepsOutput && Exists(out))
        abort(); // a failed transform left its output
    if (rc == 0)
        CheckWhole(out);
    std::remove(out.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    static const std::string out = dir + "/fuzz_print_file_tools." + std::to_string(getpid()) + ".xvq5";
    static const std::string out2 = out + ".colour.xvq5";
    static const std::string png = out + ".png";
    FuzzReader r(data, size);
    const uint8_t tool = r.U8();
    const uint8_t param = r.U8();
    // Bit 4 of the tool byte: a 16-bit length, that many bytes of the first
    // file, the rest the second (colour) file.
    std::vector<uint8_t> bytes, other;
    if (tool & 0x10) {
        bytes = r.Bytes(r.U16());
        other = r.Rest();
    } else {
        bytes = r.Rest();
        other = bytes;
    }
    FuzzFile file(bytes.data(), bytes.size()), second(other.data(), other.size());
    const char *in = file.path();
    const char *in2 = second.path();
    switch ((tool & 0x0F) % 10) {
    case 0:
    case 1: {
        std::string arg = in;
        EXTRACT_INFO info;
        const int32_t rc =
            ZTExtractData(&arg[0], &info, (tool & 0x0F) % 10 ? png.c_str() : nullptr, param % 64, param / 4);
        if (rc != 0 && rc != -2201 && rc != -2202 && rc != -2303 && rc != -2304)
            abort();
        std::remove(png.c_str());
        break;
    }
    case 2:
        (void)ZTPrintTime(in, out.c_str());
        std::remove(out.c_str());
        break;
    case 3:
        Check(ZTStackData(in, in2, int8_t(param), out.c_str()), -2800, -2810, out, false);
        break;
    case 4:
        Check(ZTStackData_WKD(in, in2, 0, param % 12, out.c_str()), -2800, -2810, out, false);
        break;
    case 5:
        Check(ZTMergeData(in, in2, out.c_str()), -2800, -2810, out, false);
        break;
    case 6: {
        const int32_t rc = ZTSplitData(in, out.c_str(), out2.c_str());
        if (rc != 0 && Exists(out2))
            abort();
        if (rc == 0)
            CheckWhole(out2);
        std::remove(out2.c_str());
        Check(rc, -2900, -2905, out, false);
        break;
    }
    case 7:
        Check(ZTModifyDivide2(in, out.c_str(), param, uint8_t(param + 1)), -3000, -3005, out, true);
        break;
    case 8:
        Check(ZTPolyEData(in, out.c_str(), param % 6), -3100, -3105, out, false);
        break;
    default:
        Check(ZTReversalData(in, out.c_str(), param % 5), -3400, -3405, out, false);
        break;
    }
    return 0;
}

/* The transform entry points: each tool writes into a new file beside its
 * output, renamed into place only when the tool succeeded, and its internal
 * code is mapped into the entry point's own family. */
#include "CMergeXvp.h"
#include "CRewriteXvp.h"
#include "CSplitXvp.h"
#include "CStackXvp.h"
#include "CallerFiles.h"
#include "ZTXvpApi.h"

namespace {

/* A fresh file in the output's folder, created by us alone; the tool writes
 * it through its descriptor, never by a name. */
class TempOutput {
public:
    explicit TempOutput(const char *target) { file_.Open(target, 0644); }
    /* -1 when no file could be made: the tool then fails to open its output. */
    int fd() const { return file_.Descriptor(); }
    bool Keep() { return file_.Commit(); }

private:
    ztfile::NewFile file_;
};

enum class Family { Stack, Merge, Other };

int32_t Map(int64_t rc, Family family, int32_t base)
{
    if (rc >= 0)
        return 0;
    const bool own = family != Family::Other; /* stacking and merging share -2800 */
    if (own)
        base = -2800;
    if (rc >= -103 && rc <= -101)
        return base + int32_t(rc + 100);
    if (rc <= -201 && rc >= -250)
        return base - 4;
    if (rc <= -251 && rc >= -300)
        return own ? base - 5 : base - 4;
    if (rc <= -301 && rc >= -350)
        return own ? base - 6 : base - 5;
    if (rc <= -351 && rc >= -400)
        return own ? base - 7 : base - 5;
    if (rc == -401)
        return family == Family::Stack ? -2808 : base;
    if (rc == -402)
        return own ? -2809 : base;
    if (rc == -403)
        return family == Family::Merge ? -2810 : base;
    return base;
}

} // namespace

int32_t ZTStackData(const char *first, const char *second, int32_t pause, const char *output)
{
    TempOutput out(output);
    CStackXvp tool;
    int64_t rc = tool.Open(first, second, out.fd());
    if (rc == 0)
        rc = tool.Process(pause);
    tool.Close();
    if (rc >= 0 && !out.Keep())
        rc = -103;
    return Map(rc, Family::Stack, -2800);
}

int32_t ZTStackData_WKD(const char *first, const char *second, int32_t pause, int32_t level, const char *output)
{
    TempOutput out(output);
    CStackXvp_WKD tool;
    int64_t rc = tool.Open(first, second, out.fd());
    if (rc == 0)
        rc = tool.Process(pause, level);
    tool.Close();
    if (rc >= 0 && !out.Keep())
        rc = -103;
    return Map(rc, Family::Stack, -2800);
}

int32_t ZTMergeData(const char *white, const char *colour, const char *output)
{
    TempOutput out(output);
    CMergeXvp tool;
    int64_t rc = tool.Open(white, colour, out.fd());
    if (rc == 0)
        rc = tool.Process();
    tool.Close();
    if (rc >= 0 && !out.Keep())
        rc = -103;
    return Map(rc, Family::Merge, -2800);
}

int32_t ZTSplitData(const char *input, const char *white, const char *colour)
{
    TempOutput w(white), c(colour);
    CSplitXvp tool;
    int64_t rc = tool.Open(input, w.fd(), c.fd());
    if (rc == 0)
        rc = tool.Process();
    tool.Close();
    if (rc >= 0 && !w.Keep())
        rc = -102;
    if (rc >= 0 && !c.Keep())
        rc = -103;
    return Map(rc, Family::Other, -2900);
}

int32_t ZTModifyDivide2(const char *input, const char *output, uint8_t first, uint8_t second)
{
    TempOutput out(output);
    CModifyDivide2 tool;
    int64_t rc = tool.Open(input, out.fd());
    if (rc == 0)
        rc = tool.Process(first, second);
    tool.Close();
    /* This tool leaves what it wrote, also after a failure. */
    if (rc != -101 && !out.Keep() && rc >= 0)
        rc = -102;
    return Map(rc, Family::Other, -3000);
}

int32_t ZTPolyEData(const char *input, const char *output, int32_t level)
{
    TempOutput out(output);
    CPolyEXvp tool;
    int64_t rc = tool.Open(input, out.fd());
    if (rc == 0)
        rc = tool.Process(level);
    tool.Close();
    if (rc >= 0 && !out.Keep())
        rc = -102;
    return Map(rc, Family::Other, -3100);
}

int32_t ZTReversalData(const char *input, const char *output, int32_t level)
{
    TempOutput out(output);
    CReversalXvp tool;
    int64_t rc = tool.Open(input, out.fd());
    if (rc == 0)
        rc = tool.Process(level & 0xFF);
    tool.Close();
    if (rc >= 0 && !out.Keep())
        rc = -102;
    return Map(rc, Family::Other, -3400);
}

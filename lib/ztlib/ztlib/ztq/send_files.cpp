// The three ways of handing a print file over: plain copy, copy with the
// driver's records inserted, and copy of a bundle resource.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CallerFiles.h"
#include "ModifiedCopy.h"
#include "ResFile.h"
#include "SendPrn.h"
#include "ZTQSend.h"

#include "ZTQEnviron.h"

namespace {

constexpr size_t kChunk = 40960;

struct FileCloser {
    void operator()(FILE *f) const { std::fclose(f); }
};
using InputFile = std::unique_ptr<FILE, FileCloser>;

std::string LastComponent(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// The file's name without its folder and without its last extension.
std::string DocumentName(const char *path)
{
    std::string name = LastComponent(path);
    size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.resize(dot);
    return name;
}

// Reads up to n bytes, short at the end of the file or on a read error. A
// failed read (an I/O error) is no end of file: a cut print file
// must not be reported as sent, so the loops check ferror after the last.
size_t ReadChunk(FILE *f, unsigned char *buf, size_t n)
{
    return std::fread(buf, 1, n, f);
}

} // namespace

ZT_API int ZTQ_SendFileWithName(const char *printer, const char *path, const char *docName)
{
    CSendPrn out;
    int rc = out.Open(printer, docName);
    if (rc < 0)
        return rc;
    InputFile in(ztfile::OpenRegularStream(path));
    if (!in)
        return -1;
    std::vector<unsigned char> buf(kChunk);
    while (size_t n = ReadChunk(in.get(), buf.data(), buf.size())) {
        rc = out.Write(buf.data(), static_cast<unsigned>(n));
        if (rc < 0)
            return rc;
    }
    if (std::ferror(in.get()))
        return -1;
    return out.Close();
}

ZT_API int ZTQ_SendFileModified(const char *printer, const char *path, int marker, int keep)
{
    (void)keep;
    if (!path)
        return -1;
    CSendPrn out;
    int rc = out.Open(printer, DocumentName(path).c_str());
    if (rc < 0)
        return rc;
    InputFile in(ztfile::OpenRegularStream(path));
    if (!in)
        return -1;

    unsigned char env[58] = {};
    ZTQ_SUB_GetEnvironData(env);
    ztq::ModifiedCopy copy(ztq::BuildInsertBlock(LastComponent(path), env, static_cast<uint8_t>(marker)));
    std::vector<unsigned char> buf(kChunk), shifted(kChunk);
    while (size_t n = ReadChunk(in.get(), buf.data(), buf.size())) {
        copy.Feed(buf.data(), n, shifted.data());
        rc = out.Write(shifted.data(), static_cast<unsigned>(n));
        if (rc < 0)
            return rc;
    }
    if (std::ferror(in.get()))
        return -1;
    const std::vector<uint8_t> tail = copy.Finish();
    if (!tail.empty()) {
        rc = out.Write(tail.data(), static_cast<unsigned>(tail.size()));
        if (rc < 0)
            return rc;
    }
    return out.Close();
}

ZT_API int ZTQ_SendResource(const char *printer, const char *resourceName)
{
    CResFile res;
    int rc = res.Open(resourceName);
    if (rc < 0)
        return rc;
    CSendPrn out;
    rc = out.Open(printer, resourceName);
    if (rc < 0)
        return rc;
    std::vector<unsigned char> buf(static_cast<size_t>(res.Size()));
    while (unsigned n = res.Read(buf.data(), static_cast<unsigned>(buf.size()))) {
        rc = out.Write(buf.data(), n);
        if (rc < 0)
            return rc;
    }
    res.Close();
    return out.Close();
}

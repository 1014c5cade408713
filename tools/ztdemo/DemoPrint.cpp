#include "DemoPrint.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#include "DemoDots.h"
#include "XVImgProcess.h"
#include "XVSendCmd.h"
#include "ZTQ510PrintInfo.h"
#include "ZtStream.h"

namespace {

/* Output callback: index 0 is the stream file, 1 to 3 temporary files that a
 * flush appends to it. */
struct Output {
    int fd = -1;
    FILE *temp[4] = {};
    bool failed = false;

    ~Output()
    {
        for (FILE *f : temp)
            if (f)
                std::fclose(f);
    }

    bool Write(int32_t index, const uint8_t *data, size_t n)
    {
        if (index == 0) {
            while (n > 0) {
                const ssize_t k = ::write(fd, data, n);
                if (k <= 0)
                    return false;
                data += k;
                n -= size_t(k);
            }
            return true;
        }
        if (!temp[index] && !(temp[index] = std::tmpfile()))
            return false;
        return std::fwrite(data, 1, n, temp[index]) == n;
    }

    bool Append(int32_t index)
    {
        FILE *f = temp[index];
        if (!f)
            return true;
        std::rewind(f);
        uint8_t buf[65536];
        size_t k;
        while ((k = std::fread(buf, 1, sizeof buf, f)) > 0)
            if (!Write(0, buf, k))
                return false;
        std::fclose(f);
        temp[index] = nullptr;
        return true;
    }

    static int32_t Send(const uint8_t *data, int32_t length, void *param, int8_t pad4, int32_t index, int8_t flush)
    {
        auto *o = static_cast<Output *>(param);
        if (index < 0 || index > 3 || length < 0)
            return -1;
        bool ok = flush ? o->Append(index) : o->Write(index, data, size_t(length));
        static const uint8_t zeros[4] = {};
        if (ok && pad4 && length % 4)
            ok = o->Write(index, zeros, size_t(4 - length % 4));
        o->failed |= !ok;
        return ok ? length : -1;
    }
};

/* A new file readable by others, never through a link. */
int CreateFile(const std::string &path)
{
    ::unlink(path.c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::fchmod(fd, 0644);
    return fd;
}

bool ReadFile(const std::string &path, std::vector<uint8_t> *data)
{
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    uint8_t buf[65536];
    size_t k;
    while ((k = std::fread(buf, 1, sizeof buf, f)) > 0)
        data->insert(data->end(), buf, buf + k);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

/* Dots of the dot-count record: eight entries of an index and three counts. */
uint64_t Dots(const ztstream::Stream &s)
{
    const ztstream::Record *r = s.First(XVCMD_CODE_DOT_COUNT);
    if (!r || r->length < 128)
        return 0;
    uint64_t dots = 0;
    for (int e = 0; e < 8; ++e)
        for (int k = 0; k < 3; ++k)
            dots += ztstream::BE32(r->payload + 16 * e + 4 + 4 * k);
    return dots;
}

} // namespace

int PrintPicture(const _ZTQ510_OPTION &opt, const DemoPicture &pic, const std::string &streamPath,
                 const std::string &previewPath, const std::string &dotsPath, nlohmann::ordered_json *out)
{
    auto &page = *out;
    page["image"] = pic.source;
    page["width"] = pic.width;
    page["height"] = pic.height;
    page["stream"] = streamPath;

    PRINT_INFO pi;
    OUTPUT_INFO oi;
    ZTQ510_OptionToPrintInfo(&pi, opt);
    ZTQ510_OptionToOutputInfo(&oi, 0, opt);

    Output output;
    output.fd = CreateFile(streamPath);
    if (output.fd < 0) {
        page["error"] = "cannot create " + streamPath;
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    int32_t rc = 0;
    _IMG_PROCESS_PARAM *h = OpenXVImgProcessParam(pic.width, &output, Output::Send, &rc, pi, oi);
    if (rc == 0) {
        /* Bands of 600 lines, as the print system's filter hands them over. */
        const int bandLines = 600;
        const size_t stride = size_t(pic.width) * size_t(pic.channels);
        std::vector<uint8_t> band;
        for (int y = 0; y < pic.height && rc == 0; y += bandLines) {
            const int n = std::min(bandLines, pic.height - y);
            BAND_INFO b;
            std::memset(&b, 0, sizeof b);
            b.biSize = 40;
            b.biWidth = pic.width;
            b.biHeight = n;
            b.biPlanes = 1;
            b.biBitCount = int16_t(8 * pic.channels);
            const uint8_t *p = pic.pixels.data() + stride * size_t(y);
            if (pic.channels == 4) {
                rc = XVImgProcess_RGBA(h, p, &b, y, 0, 0);
            } else {
                band.assign(p, p + stride * size_t(n)); /* the pipeline may rewrite RGB in place */
                rc = XVImgProcess(h, band.data(), &b, y, 0, 0);
            }
        }
        const int32_t end = XVEndPage(h, 0);
        if (rc == 0)
            rc = end;
        const int32_t closed = CloseXVImgProcessParam(h);
        if (rc == 0)
            rc = closed;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::close(output.fd);
    if (rc != 0) {
        page["error"] = "the pipeline failed with code " + std::to_string(rc);
        return rc < 0 ? rc : 1;
    }

    std::vector<uint8_t> data;
    if (!ReadFile(streamPath, &data)) {
        page["error"] = "cannot read " + streamPath + " back";
        return 1;
    }
    const ztstream::Stream s = ztstream::Read(data);
    page["bytes"] = data.size();
    page["wellFormed"] = s.ok();
    page["layers"] = s.layerCount;
    page["lineRecords"] = s.Count(XVCMD_CODE_LINE_NUMBER);
    page["dots"] = Dots(s);
    if (const ztstream::Record *preview = s.First(XVCMD_CODE_PREVIEW)) {
        const int fd = CreateFile(previewPath);
        const bool ok = fd >= 0 && ::write(fd, preview->payload, preview->length) == ssize_t(preview->length);
        if (fd >= 0)
            ::close(fd);
        page["preview"] = ok ? previewPath : "cannot write " + previewPath;
    }
    DotsGeometry g;
    g.width = pic.width;
    g.height = pic.height;
    /* The halftoning the auto setting chooses: two bits a pixel on film
     * (type 5), one on garments (type 6); 1200 dpi doubles both ways. */
    g.binarizationType = oi.bAutoSetting ? (pi.iPrintMethod == 0 ? 6 : 5) : oi.BinarizationType;
    const bool twoBits = g.binarizationType >= 3 && g.binarizationType <= 5;
    g.bytesPerLine = (pic.width + 7) / 8 * (twoBits ? 2 : 1) * (oi.iResolutionH == 3 ? 2 : 1);
    g.linesPerPixel = oi.iResolutionV == 3 ? 2 : 1;
    g.white = oi.bWhite != 0;
    std::string dotsError;
    page["dotsPicture"] = WriteDotsPicture(s, g, 1200, dotsPath, &dotsError) ? dotsPath : dotsError;
    page["seconds"] = std::round(seconds * 1000.0) / 1000.0;
    page["megapixelsPerSecond"] =
        std::round(double(pic.width) * pic.height / 1e6 / (seconds > 0 ? seconds : 1e-9) * 10.0) / 10.0;
    page["cores"] = std::thread::hardware_concurrency();
    return s.ok() ? 0 : 1;
}

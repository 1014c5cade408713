/*
 * Runs one page through the printing pipeline, or through the trans-file writer, and records a
 * JSON summary. Output takes everything the pipeline sends: index 0 goes straight to the new
 * stream file's descriptor, and indexes 1 to 3 go to temporary files that a flush call appends to
 * it. PrintPicture opens the output file and feeds the page in 600-line bands. It then reads the
 * file back through the same descriptor and commits it. Last, it parses the stream to count
 * records and dots, write the preview and draw the dots picture.
 */
#include "DemoPrint.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "DemoDots.h"
#include "DemoFiles.h"
#include "XVImgProcess.h"
#include "XVMakeNLine.h"
#include "XVSendCmd.h"
#include "XVTransFile.h"
#include "ZTQ510PrintInfo.h"
#include "ZtStream.h"

namespace {

/* Output callback: index 0 is the stream file, 1 to 3 temporary files that a
 * flush appends to it. */
struct Output {
    // The descriptor belongs to the NewFile in PrintPicture, so the destructor closes only the
    // temporary files. temp[0] stays null because index 0 writes to fd.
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
                // Loops over partial writes; any result of zero or below fails the call.
                if (k <= 0)
                    return false;
                data += k;
                n -= size_t(k);
            }
            return true;
        }
        // A temporary file is created only on the first write to its index.
        if (!temp[index] && !(temp[index] = std::tmpfile()))
            return false;
        return std::fwrite(data, 1, n, temp[index]) == n;
    }

    bool Append(int32_t index)
    {
        // With nothing buffered for the index, a flush succeeds as a no-op. Otherwise the whole
        // file is copied into the stream, then closed and cleared so a later write to that index
        // starts a new file.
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

    // Validates index 0 to 3 and a non-negative length. With pad4 set, zero bytes round the length
    // up to a multiple of four: 10 bytes get 2 more. Any failure is kept in failed, so
    // PrintPicture sees it even if the pipeline ignores the -1.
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

/* The whole file behind fd, from its start. */
bool ReadBack(int fd, std::vector<uint8_t> *data)
{
    uint8_t buf[65536];
    for (off_t at = 0;;) {
        // pread reads from offset 0 without moving the file position, which the writes have left
        // at the end.
        const ssize_t k = ::pread(fd, buf, sizeof buf, at);
        if (k < 0)
            return false;
        if (k == 0)
            return true;
        data->insert(data->end(), buf, buf + k);
        at += k;
    }
}

/* Dots of the dot-count record: eight entries of an index and three counts. */
uint64_t Dots(const ztstream::Stream &s)
{
    const ztstream::Record *r = s.First(XVCMD_CODE_DOT_COUNT);
    // 128 bytes hold 8 entries of 16 bytes. Each entry's first 4 bytes are its index, skipped at
    // offset 16e, and the three big-endian counts after it are summed.
    if (!r || r->length < 128)
        return 0;
    uint64_t dots = 0;
    for (int e = 0; e < 8; ++e)
        for (int k = 0; k < 3; ++k)
            dots += ztstream::BE32(r->payload + 16 * e + 4 + 4 * k);
    return dots;
}


/* The page through the pipeline into the output's stream. */
int32_t PrintBands(const DemoPicture &pic, const PRINT_INFO &pi, const OUTPUT_INFO &oi, Output &output)
{
    int32_t rc = 0;
    // Send receives &output as its parameter. Bands are fed only if opening returned 0.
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
            // Laid out like a bitmap info header: a 40-byte size, one plane, and 24 or 32 bits per
            // pixel from the channel count.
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
        // After a successful open, the page is always ended and the handle closed. The first
        // nonzero code among band, end and close is returned.
        const int32_t end = XVEndPage(h, 0);
        if (rc == 0)
            rc = end;
        const int32_t closed = CloseXVImgProcessParam(h);
        if (rc == 0)
            rc = closed;
    }
    return rc;
}

/* A trans-layer job: the page's bands go to the trans-file writer instead of
 * the pipeline, into the same output (rows of 3-byte pixels, padded to 4). */
int32_t MakeTransFile(const DemoPicture &pic, int32_t platen, Output &output)
{
    uint32_t err = 0;
    _MAKE_TRANS_FILE_PARAM *w =
        OpenXVMakeTransFileParamToOutput(Output::Send, &output, 0, pic.width, 1, platen, &err);
    if (err != 0)
        return int32_t(err);
    const int bandLines = 600;
    // Each row is rounded up to a multiple of four bytes: width 3601 gives 10803 bytes, padded to
    // 10804.
    const size_t stride = (size_t(pic.width) * 3 + 3) / 4 * 4;
    std::vector<uint8_t> band;
    int32_t rc = 0;
    for (int y = 0; y < pic.height && rc == 0; y += bandLines) {
        const int n = std::min(bandLines, pic.height - y);
        band.assign(stride * size_t(n), 0);
        // Copies only the first three channels of each pixel, so a 4-channel picture loses its
        // alpha here.
        for (int row = 0; row < n; ++row)
            for (int x = 0; x < pic.width; ++x)
                std::memcpy(&band[stride * size_t(row) + size_t(x) * 3],
                            &pic.pixels[(size_t(y + row) * size_t(pic.width) + size_t(x)) * size_t(pic.channels)], 3);
        BAND_INFO b;
        std::memset(&b, 0, sizeof b);
        b.biSize = 40;
        b.biWidth = pic.width;
        b.biHeight = n;
        b.biPlanes = 1;
        b.biBitCount = 24;
        rc = XVMakeTransFile(w, band.data(), &b, static_cast<unsigned long>(y));
    }
    const int32_t closed = CloseXVMakeTransFileParam(w);
    // A band error takes precedence over the close code.
    return rc != 0 ? rc : closed;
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

    std::string error;
    ztfile::NewFile file;
    if (!OpenOutput(&file, streamPath, &error)) {
        page["error"] = error;
        return 1;
    }
    Output output;
    // The pipeline writes through the NewFile's own descriptor, so reading back and committing see
    // the same file.
    output.fd = file.Descriptor();
    const auto start = std::chrono::steady_clock::now();
    int32_t rc = oi.iTransLayer == 1 ? MakeTransFile(pic, opt.byPlatenSize, output) : PrintBands(pic, pi, oi, output);
    // A write failure the pipeline did not report still fails the page.
    if (rc == 0 && output.failed)
        rc = 1;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (rc != 0) {
        page["error"] = "the pipeline failed with code " + std::to_string(rc);
        // A negative pipeline code is returned unchanged; a positive one becomes 1.
        return rc < 0 ? rc : 1;
    }

    std::vector<uint8_t> data;
    // The data is read back before the commit renames the file.
    if (!ReadBack(file.Descriptor(), &data)) {
        page["error"] = "cannot read " + streamPath + " back";
        return 1;
    }
    if (!CommitOutput(&file, streamPath, &error)) {
        page["error"] = error;
        return 1;
    }
    if (oi.iTransLayer == 1) {
        /* A trans-layer job makes the trans file of the page instead of a
         * stream: there is no stream, preview or dots to show. */
        page.erase("stream");
        page["transFile"] = streamPath;
        page["bytes"] = data.size();
        // An empty trans file counts as a failure.
        return data.empty() ? 1 : 0;
    }
    const ztstream::Stream s = ztstream::Read(data);
    page["bytes"] = data.size();
    page["wellFormed"] = s.ok();
    page["layers"] = s.layerCount;
    page["lineRecords"] = s.Count(XVCMD_CODE_LINE_NUMBER);
    page["dots"] = Dots(s);
    // A preview is written only if the stream carries one. On failure, the same key holds the
    // error message instead of the path.
    if (const ztstream::Record *preview = s.First(XVCMD_CODE_PREVIEW)) {
        std::string previewError;
        page["preview"] =
            WriteOutput(previewPath, preview->payload, preview->length, &previewError) ? previewPath : previewError;
    }
    DotsGeometry g;
    g.width = pic.width;
    g.height = pic.height;
    /* The halftoning the auto setting chooses: two bits a pixel on film
     * (type 5), one on garments (type 6); 1200 dpi doubles both ways. */
    g.binarizationType = oi.bAutoSetting ? (pi.iPrintMethod == 0 ? 6 : 5) : oi.BinarizationType;
    // Types 3 to 5 use two bits per pixel. Width 3600 with type 5 and iResolutionH 3 gives 450 * 2
    // * 2 = 1800 bytes per line.
    const bool twoBits = g.binarizationType >= 3 && g.binarizationType <= 5;
    g.bytesPerLine = (pic.width + 7) / 8 * (twoBits ? 2 : 1) * (oi.iResolutionH == 3 ? 2 : 1);
    g.linesPerPixel = oi.iResolutionV == 3 ? 2 : 1;
    g.white = oi.bWhite != 0;
    std::string dotsError;
    page["dotsPicture"] = WriteDotsPicture(s, g, 1200, dotsPath, &dotsError) ? dotsPath : dotsError;
    // Seconds are rounded to milliseconds and the rate to tenths, with 1e-9 guarding against
    // division by zero. 3600 × 4200 pixels in 2 s is 7.56, stored as 7.6.
    page["seconds"] = std::round(seconds * 1000.0) / 1000.0;
    page["megapixelsPerSecond"] =
        std::round(double(pic.width) * pic.height / 1e6 / (seconds > 0 ? seconds : 1e-9) * 10.0) / 10.0;
    page["cores"] = XVMakeThreadLimit(); // the cores the pipeline may use
    // The result depends only on whether the stream parsed well; preview or dots-picture errors
    // are recorded in the page but do not fail it.
    return s.ok() ? 0 : 1;
}

/* Job records filled by hand as the option conversions fill them for a
 * default job, and a small driver that writes a page as the page driver does. */
#ifndef TEST_STREAM_JOB_H
#define TEST_STREAM_JOB_H

#include <cstring>
#include <vector>

#include "XVSendCmd.h"
#include "ZtStream.h"

inline PRINT_INFO DefaultPrintInfo()
{
    PRINT_INFO pi;
    /* The memset leaves every other field zero, including byChecksumMode and bDirectionFlag, which
       Job passes to each writer. */
    std::memset(&pi, 0, sizeof pi);
    pi.iInk = 2;
    std::strcpy(pi.szPlatenName, "14x16.5");
    pi.iPlatenWidth = 8400;
    pi.iPlatenHeight = 9924;
    pi.iCompressionType = 1;
    pi.iCompressionParam = 99;
    pi.iCopies = 1;
    pi.bHeadFastMove = 1;
    pi.iWhiteLayers = 1;
    return pi;
}

inline OUTPUT_INFO DefaultOutputInfo()
{
    OUTPUT_INFO oi;
    std::memset(&oi, 0, sizeof oi);
    /* iOutputKind 2 puts the preview after the dot counts in Job::End. Kind 1 adds a header-only
       writer ahead of the layer writers. */
    oi.iResolutionH = 3;
    oi.iResolutionV = 3;
    oi.iQualityMode = 1;
    oi.iOutputKind = 2;
    oi.bAutoSetting = 1;
    oi.bWhite = 1;
    oi.bSpare1 = 1;
    oi.iColorLayout = 2;
    oi.iChokeX = oi.iChokeY = 2;
    oi.bSpare4 = 1;
    oi.iMaskValue = 20;
    oi.iMask = 3;
    oi.iWhiteLayerMode = 2;
    oi.bWhiteScale = 1;
    oi.fWhiteFactor = 0.88f;
    oi.iTolerance = 31;
    oi.iSpare4 = 1;
    oi.BinarizationType = 6;
    oi.EnvironData.byKind = 4;
    oi.EnvironData.uiVersion[1] = 0x01020304;
    const uint8_t os[4] = {1, 14, 2, 1};
    std::memcpy(oi.EnvironData.byOSVersion, os, 4);
    std::memcpy(oi.EnvironData.szCpuName, "Test CPU", 8);
    oi.EnvironData.usMemory[0] = 16384;
    oi.EnvironData.usMemory[1] = 2048;
    oi.EnvironData.usMemory[2] = 9000;
    return oi;
}

/* The white layer uses plane index 4 for W; the colour layer has -1 there. */
inline LAYER_INFO WhiteLayer() { return LAYER_INFO{0, 4, -1, 0, 1, 0}; }
inline LAYER_INFO ColourLayer() { return LAYER_INFO{1, -1, -1, 0, 1, 0}; }

/* One writer per layer (plus the header-only writer for print files),
 * opened and given their first commands as the page driver does. */
struct Job {
    ztstream::Sink sink;
    std::vector<_SENDCMD_PARAM *> writers;
    std::vector<LAYER_INFO> layers;
    PRINT_INFO pi;
    OUTPUT_INFO oi;
    int32_t firstRc = 0;

    Job(PRINT_INFO p, OUTPUT_INFO o, std::vector<LAYER_INFO> l) : layers(std::move(l)), pi(p), oi(o)
    {
        /* One writer per layer, plus writers[0] as the header writer when the output kind is 1.
           Each writer is opened on the shared sink with its own index. */
        const size_t n = layers.size() + (oi.iOutputKind == 1 ? 1 : 0);
        for (size_t i = 0; i < n; ++i) {
            int32_t rc = 1;
            writers.push_back(OpenXVSendCmd(&sink, ztstream::Sink::Send, int8_t(pi.byChecksumMode),
                                            int8_t(pi.bDirectionFlag), int32_t(i), &rc));
        }
    }
    ~Job()
    {
        for (auto *w : writers)
            CloseXVSendCmd(w);
    }
    /* Skips the header writer when there is one, so layer i always maps to its own writer. */
    _SENDCMD_PARAM *Layer(size_t i) { return writers[i + (oi.iOutputKind == 1 ? 1 : 0)]; }

    int32_t First()
    {
        /* Repeats are summed into a uint8_t, so the total wraps at 256. */
        uint8_t repeats = 0;
        for (auto &l : layers)
            repeats = uint8_t(repeats + l.iRepeat);
        const uint8_t count = uint8_t(layers.size());
        int32_t rc = 0;
        /* With output kind 1, the header writer is sent the first layer's commands before any
           layer writer. The loop stops at the first failure, and the result is kept in firstRc. */
        if (oi.iOutputKind == 1)
            rc = XVSendFirstCmd(writers[0], layers[0], pi, oi, count, repeats);
        for (size_t i = 0; i < layers.size() && rc == 0; ++i)
            rc = XVSendFirstCmd(Layer(i), layers[i], pi, oi, count, repeats);
        return firstRc = rc;
    }

    /* End of the page and of the job; `png` is written where the output kind puts it. */
    int32_t End(const std::vector<uint8_t> &png = {}, const int32_t *counters = nullptr, const float *estimates = nullptr)
    {
        /* Used in place of counters or estimates that the caller leaves null. */
        const int32_t zeroCounters[24] = {};
        const float zeroEstimates[8] = {};
        uint32_t previewSize = 0;
        int32_t rc = 0;
        /* Keeps the first nonzero result but still runs every later step, so the stream is always
           finished. */
        auto step = [&rc](int32_t r) {
            if (rc == 0)
                rc = r;
        };
        if (oi.iOutputKind == 1 && !png.empty())
            step(XVSendPreviewRecord(writers[0], png.data(), int32_t(png.size()), &previewSize));
        for (size_t i = 0; i < layers.size(); ++i)
            step(XVSendEndGraphicCmd(Layer(i)));
        /* Temp-file data goes from every writer except writers[0]; that skips the header writer,
           or the first layer's writer when there is none. */
        for (size_t i = 1; i < writers.size(); ++i)
            step(XVSendTempFileData(writers[i]));
        step(XVSendJobLayoutCmd(writers[0], int32_t(layers.size())));
        for (size_t i = 0; i < layers.size(); ++i)
            step(XVSendJobLayoutCmd_BODY(Layer(i)));
        step(XVSendDotNumCmd(writers[0], counters ? counters : zeroCounters, estimates ? estimates : zeroEstimates, 0));
        /* For kind 2 the preview is written after the dot counts, and its size is then passed to
           the end-job command. */
        if (oi.iOutputKind == 2 && !png.empty())
            step(XVSendPreviewRecord(writers[0], png.data(), int32_t(png.size()), &previewSize));
        step(XVSendEndJobCmd(writers[0], int32_t(layers.size()), oi.iOutputKind == 2 ? previewSize : 0));
        uint64_t total = 0;
        /* The final record carries the summed sizes of all writers. */
        for (auto *w : writers)
            total += GetXVSendSize(w);
        step(XVSendLastNULL(writers[0], total));
        return rc;
    }
};

inline std::vector<uint16_t> Codes(const ztstream::Stream &s)
{
    std::vector<uint16_t> v;
    /* Keeps record codes in stream order, leaving out records with code 0x31. */
    for (auto &r : s.records)
        if (r.code != 0x31)
            v.push_back(r.code);
    return v;
}

#endif

/* Reader of one print file: checks every job header and "##" record, keeps
 * the job's summary and, raster by raster, sums the dots into per-layer
 * density planes from which the preview is made. */
#ifndef ZT_VIEWER_CXVPFILE_H
#define ZT_VIEWER_CXVPFILE_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include <zlib.h>

#include "XvpReadAhead.h"

/* Codes of the reader that have no text. */
enum {
    XVF_ERR_OPEN = -20,
    XVF_ERR_EMPTY = -97,
    XVF_ERR_PATH = -501,
};

class CXvpFile {
public:
    /* Longest error text, plane name included. */
    static constexpr size_t kMessageSize = 48;

    /* Memory of std::malloc, `mapped` bytes of pages of their own, or
     * (kBorrowed) memory another block owns. */
    struct Free {
        static constexpr size_t kBorrowed = SIZE_MAX;
        Free() noexcept : mapped(0) {}
        explicit Free(size_t bytes) noexcept : mapped(bytes) {}
        void operator()(void *p) const;
        size_t mapped;
    };
    template <typename T> using Block = std::unique_ptr<T[], Free>;

    /* Densities of one graphics: C, M, Y, K interleaved, and white. */
    struct PlaneSet {
        Block<uint16_t> colour;
        Block<uint16_t> white;
    };
    struct Layer {
        int planeSet = 0;
        int kind = 0; /* bit 0 colour, bit 1 white; 3 for the total layer */
    };

    /* What the job's records say. */
    struct Summary {
        char jobName[129] = {};
        char comment[129] = {};
        char platenName[33] = {};
        bool hasDate = false;
        struct tm date = {};
        float platenWidth = 0, platenHeight = 0, platenX = 0, platenY = 0; /* inches */
        uint16_t printCount = 0;
        uint8_t headMove = 0;
        uint8_t roll = 0;
        uint8_t fastMode = 0;
        bool hasDs = false, hasDs2 = false;
        uint8_t ds[32] = {};  /* driver settings (0x2D) */
        uint8_t ds2[32] = {}; /* driver settings 2 (0x2C) */
        uint8_t contentFlags = 0;
        int contentKind = 0; /* 1 colour only, 2 with white, 3 with white on a roll */
        int graphics = 0;    /* graphics starts read */
        uint8_t whiteMode = 0, inkCode = 0;
        uint16_t xResolution = 0, yResolution = 0;
        int previewMode = 0;
        int graphicsMode = 0;
        uint8_t colourLevel = 0, whiteLevel = 0;
        uint8_t pauseClass = 0;
        uint8_t extraWhite = 0;
        uint8_t whitePauseFlag = 0, whitePause = 0, colourPauseFlag = 0, colourPause = 0;
        int32_t whiteAmount = 0, colourAmount = 0;
        bool hasDots = false;

        /* Driver-settings-2 bytes 19, 20 and 21 keep 254 ("not applied") as 0. */
        uint8_t Ds2(int i) const { return (i >= 19 && i <= 21 && ds2[i] == 254) ? 0 : ds2[i]; }
        uint16_t DsWord23() const { return uint16_t(ds[23] << 8 | ds[24]); }
    };

    explicit CXvpFile(const char *path);
    virtual ~CXvpFile();
    CXvpFile(const CXvpFile &) = delete;
    CXvpFile &operator=(const CXvpFile &) = delete;

    /* Reads the whole file (up to the first graphics start in header-only
     * mode). The error text goes into message (at most messageSize bytes,
     * always terminated). 0 or a negative code. */
    int LoadData(char *message, size_t messageSize, int whiteSelector, uint32_t *background, bool headerOnly,
                 uint8_t unusedByte, bool applyBackground, int unusedInt);

    int GetLayerCount() const;
    int GetLayerInfo(int i) const;
    int GetPrintTime() const;
    static int ErrMsg(int code);

    /* Without planes the rasters are decoded and checked but not summed. */
    void SetPlanes(bool on) { planesOn_ = on; }
    /* Bytes the planes of one load may take; more is an allocation failure. */
    void SetPlaneBudget(uint64_t bytes) { budget_ = bytes; }

    const Summary &summary() const { return s_; }
    bool xvqlFile() const { return xvql_; }
    int planeWidth() const { return planeWidth_; }
    int planeHeight() const { return planeHeight_; }
    /* Samples a plane row holds (at least planeWidth). */
    int planeStride() const { return stride_; }
    int planeCount() const { return planeCount_; }
    const std::vector<Layer> &layers() const { return layers_; }
    const PlaneSet *planeSet(int i) const { return i >= 0 && i < int(sets_.size()) ? &sets_[size_t(i)] : nullptr; }

    /* Preview of one layer-list entry into the RGBA buffer; false when there
     * is nothing to show. */
    bool ReShow(int entry, bool whiteOnly, uint32_t background);
    void MakeRGBBmp(int size, int planeSet, bool whiteOnly, uint32_t background, bool whiteVariant);
    void NearestNeighbor(int size) {}
    /* Blue, green, red, opacity; planeWidth x planeHeight pixels. */
    const uint8_t *preview() const { return rgba_.get(); }

private:
    struct Fail {
        int code;
    };

    int Parse(bool headerOnly);
    int Error(int code, const char *text, const char *suffix = "");
    int JobHeader(bool *ended);
    int Record(bool headerOnly, bool *stop);
    int Payload(uint32_t length, uint32_t want, int illegal, const char *illegalText, int incomplete,
                const char *incompleteText);
    int TextRecord(uint32_t length, char *out, size_t outSize, int incomplete, const char *text);
    int PlatenName(uint32_t length);
    int Skip(uint32_t length, int code, const char *text);
    int DriverSettings(const uint8_t *p);
    int GraphicsStart(const uint8_t *p, bool headerOnly, bool *stop);
    int GraphicsEnd();
    int DotCount(uint32_t length);
    int Raster(uint16_t code, uint32_t length);
    /* Null, or the text of the raster error put in *error. */
    const char *Decode(uint32_t n, int64_t start, int64_t end, int64_t *dataEnd, int *error);
    void Accumulate(uint16_t type, bool white, int64_t start, int64_t dataEnd);
    int ReadyBuffers();
    /* Zeroed memory within the load's budget, or null. */
    Block<uint8_t> NewBlock(uint64_t bytes);
    Block<uint16_t> NewPlane(int channels);
    void Normalise(PlaneSet &set);
    int TotalLayer();
    /* The total layer as the one set all entries name once, when no sample
     * of it needs holding at full coverage; false otherwise. */
    bool ShareTotal(PlaneSet &total, const std::vector<uint32_t> &times, bool withWhite);
    void FreePlanes();

    char path_[1024] = {};
    bool xvql_ = false;
    int whiteSelector_ = 0;
    bool planesOn_ = true;
    uint64_t budget_ = uint64_t(1) << 31;
    uint64_t used_ = 0;

    Summary s_;
    std::vector<Layer> layers_;
    size_t layerCapacity_ = 0;
    std::vector<PlaneSet> sets_;
    int planeCount_ = 0;
    int planeWidth_ = 0, planeHeight_ = 0;
    int stride_ = 0; /* samples a plane row holds: the widest any graphics may use */
    Block<uint8_t> rgba_;

    /* One pass. */
    XvpReadAhead in_;
    char *message_ = nullptr;
    size_t messageSize_ = 0;
    bool started_ = false, ended_ = false;
    int compression_ = 1;
    int line_ = 0;
    uint8_t direction_ = 0;
    bool skipping_ = false;
    bool previousLevels_ = false; /* the previous graphics had a level flag */
    uint8_t graphicsPayload_[16] = {};
    Block<uint8_t> lineBuf_;
    int64_t lineCap_ = 0;
    z_stream z_ = {};
    bool zReady_ = false;
};

#endif

/* Test aid for print streams (not part of the product).
 *
 * ztstream::Read walks a whole stream: the leading zero run, the job start,
 * every "##" record (the 16-byte checksum records 0x31 and 0x32 included),
 * the job end and the closing zero run, and checks what the container
 * promises: lengths within the data, zero padding, checksum records that
 * match the record before them, the layer layout against the layers, the
 * trailer size, and a length that is a multiple of 10,240 bytes. Every
 * problem found is listed in Stream::problems; an empty list means the
 * stream is well formed.
 *
 * ztstream::Sink is an output callback that keeps the job's output and the
 * three temporary files in memory and can be told to refuse writes. */
#ifndef ZT_STREAM_H
#define ZT_STREAM_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ztstream {

/* Sum of big-endian 32-bit words, the last one zero-filled, modulo 2^32. */
uint32_t WordSum(const uint8_t *p, size_t n);

uint16_t BE16(const uint8_t *p);
uint32_t BE32(const uint8_t *p);
uint32_t LE32(const uint8_t *p);

struct Record {
    size_t offset = 0;        /* of the "##" */
    uint16_t code = 0;
    uint32_t length = 0;      /* payload bytes (8 for checksum records) */
    const uint8_t *payload = nullptr;
    size_t size = 0;          /* bytes taken in the stream, padding included */
    uint32_t wordSum = 0;     /* over head and payload, without padding */
    int layer = -1;           /* index of the layer record it follows, -1 before the first */
};

struct Stream {
    size_t size = 0;
    size_t leadZeros = 0;
    bool hasStart = false;
    uint32_t jobId = 0;       /* stored least significant byte first */
    uint8_t jobKind = 0, layerCount = 0, repeatTotal = 0, outputKind = 0;
    uint32_t startWordSum = 0;
    std::vector<Record> records;
    bool hasEnd = false;
    size_t endOffset = 0;
    uint32_t endJobId = 0;
    uint32_t trailerSize = 0;
    size_t closingZeros = 0;
    std::vector<std::string> problems;

    bool ok() const { return problems.empty(); }
    std::string Problems() const;
    std::vector<const Record *> All(uint16_t code) const;
    const Record *First(uint16_t code) const;
    size_t Count(uint16_t code) const { return All(code).size(); }
};

Stream Read(const uint8_t *data, size_t n);
inline Stream Read(const std::vector<uint8_t> &v) { return Read(v.data(), v.size()); }

/* The raster planes of one layer as the printer would rebuild them:
 * line number -> raster code -> the whole plane (bytesPerLine bytes, half
 * for white planes of binarisation type 5), decompressed as the compression
 * records say and placed between the offsets. Records that do not decode to
 * the space between their offsets are listed in `problems`. */
using Planes = std::map<int, std::map<uint16_t, std::vector<uint8_t>>>;
Planes DecodePlanes(const Stream &s, int layer, int32_t bytesPerLine, int binarizationType,
                    std::vector<std::string> *problems = nullptr);

/* The same planes one at a time, in stream order, in one reused buffer. */
void ForEachPlane(const Stream &s, int layer, int32_t bytesPerLine, int binarizationType,
                  const std::function<void(int line, uint16_t code, const std::vector<uint8_t> &plane)> &visit,
                  std::vector<std::string> *problems = nullptr);

/* What a layer record (0x50) tells of the layer's raster: dots per inch
 * across and along the feed, and a binarisation type that decodes its planes
 * as the layer's own does (5: two-bit colour and one-bit white planes, 3: all
 * planes two-bit, 6: all one-bit). false when the stream has no such layer. */
struct LayerRaster {
    int dpiAcross = 0, dpiAlong = 0;
    int binarizationType = 0;
};
bool ReadLayerRaster(const Stream &s, int layer, LayerRaster *out);

/* Where a layer puts ink on a page `width` pixels wide at 600 dpi: the first
 * and last pixel columns and rows with a dot in any plane, -1 when the layer
 * has none. Records that do not decode go to `problems`. */
struct InkExtent {
    int firstColumn = -1, lastColumn = -1;
    int firstRow = -1, lastRow = -1;
};
InkExtent LayerInk(const Stream &s, int layer, int32_t width, std::vector<std::string> *problems = nullptr);

/* In-memory output callback: index 0 the output, 1..3 temporary files; a
 * flush appends the temporary file to the output and empties it. */
struct Sink {
    std::vector<uint8_t> out;
    std::vector<uint8_t> temp[4];
    size_t calls = 0;
    /* When set and true for a write, the write is refused (-1). */
    std::function<bool(const uint8_t *data, int32_t length, int32_t index, bool flush)> refuse;

    static int32_t Send(const uint8_t *data, int32_t length, void *param, int8_t pad4, int32_t index, int8_t flush);
    /* Refuse every write whose data begins with "##" and `code`. */
    void RefuseCode(uint16_t code);
};

} // namespace ztstream

#endif

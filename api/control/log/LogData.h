// The printer-log reader of the log export: "EdGe" records read from a raw
// log file in 4-byte words, assembled into jobs, prints, operation events and
// maintenance events, and written as three CSV files.
#ifndef ZT_API_CONTROL_LOGDATA_H
#define ZT_API_CONTROL_LOGDATA_H

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace ztctrl {

// `to` of the export when the caller gives 0 (the last second of 3000).
constexpr int64_t kLogEnd = 32535244799;

constexpr size_t kEdgeHeader = 12;
constexpr size_t kEdgePayload = 244; // what a record keeps of its payload

struct EDGE {
    uint8_t header[kEdgeHeader]; // clock, field/length/kind/level word, event code
    uint8_t payload[kEdgePayload];
    size_t length; // header byte 6: the low eight bits of the payload length
    size_t kept;   // payload bytes read into `payload`
};

struct TJOB {
    uint8_t key[8]; // as stored
    uint32_t create;
    std::string name;
    std::string platen;
    uint8_t inkSelect;
    uint8_t eco;
    uint16_t resolution;
    uint8_t highlight, mask, blackInk, multipass, minWhite;
    uint8_t transFlag, trans[3];
    uint8_t choke, pause, saturation, brightness, contrast, volume, doubleLevel, uniDirection;
    uint8_t cutSheet, roll, whiteEnhanceNonBleed, whiteEnhance, bleedReduce;
    uint32_t colour[4], white[4];
    uint32_t colourHundredths, whiteHundredths;
};

struct TPRINT {
    uint8_t key[8];
    uint64_t start, end;
    uint32_t purgeK, purgeMCY, purgeW1, purgeW234;
    uint32_t temperature, humidity;
};

struct TEVENT {
    uint64_t clock;
    bool isLevel;  // kind is a level 0 to 3 (errors and warnings)
    uint32_t kind; // the event code as a big-endian value, or the level
    uint32_t param1, param2;
    uint8_t bytes[8]; // first payload bytes (keys of a print start)
    std::string text;
};

class CLogData {
public:
    CLogData() = default;
    explicit CLogData(const char *path) { openFile(path); }
    ~CLogData() { closeFile(); }
    CLogData(const CLogData &) = delete;
    CLogData &operator=(const CLogData &) = delete;

    // Regular files only.
    bool openFile(const char *path);
    // Reads from an open stream, which the reader then owns.
    bool openStream(FILE *stream);
    bool closeFile();

    bool findEdge();
    const EDGE *readEdge();
    // Reads every record; true when there was at least one.
    bool countEdge();

    void caseEdgeJob();
    void caseEdgePrint();
    void caseEdgeOper();
    void caseEdgeMaint();

    // The lines of the three files (without header) for a window.
    std::vector<std::string> printLines(int64_t from, int64_t to) const;
    std::vector<std::string> operLines(int64_t from, int64_t to) const;
    std::vector<std::string> maintLines(int64_t from, int64_t to) const;

    bool writePrint(const char *path, int64_t from, int64_t to) const;
    bool writeOper(const char *path, int64_t from, int64_t to) const;
    bool writeMaint(const char *path, int64_t from, int64_t to) const;

    const TJOB *findJob(const uint8_t key[8]) const;

    // For the tests and the fuzz target: the lists as read.
    const std::vector<TJOB> &Jobs() const { return jobs_; }
    const std::vector<TPRINT> &Prints() const { return prints_; }
    const std::vector<TEVENT> &Operations() const { return oper_; }
    const std::vector<TEVENT> &Maintenance() const { return maint_; }

private:
    FILE *file_ = nullptr;
    EDGE edge_{};
    std::unique_ptr<TJOB> job_;
    std::unique_ptr<TPRINT> print_;
    std::vector<TJOB> jobs_;
    std::vector<TPRINT> prints_;
    std::vector<TEVENT> oper_;
    std::vector<TEVENT> maint_;
};

// True for the codes of the maintenance file.
bool IsMaintCode(uint32_t code);

// The CSV line of one maintenance event without its time and line end;
// empty when the event writes no line.
std::string MaintText(const TEVENT &e);

// "%d/%m/%Y %H:%M:%S" in local time of a printer clock.
std::string ClockText(uint64_t clock);

} // namespace ztctrl

#endif

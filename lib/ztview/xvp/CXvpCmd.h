/* A print file cut into its commands: zero runs, escape job headers and "##"
 * records. Each command is read into head (its first part) and body (the
 * rest), so a tool can look at a few bytes, change them and write the
 * command on unchanged otherwise. */
#ifndef ZT_XVP_CXVPCMD_H
#define ZT_XVP_CXVPCMD_H

#include <cstdint>

#include "TByteArray.h"
#include "TFile.h"

/* Codes of the command layer. */
enum {
    XVP_ERR_OPEN = -101,
    XVP_ERR_ESC_SHORT = -201,     /* fewer than 5 header bytes */
    XVP_ERR_START_SHORT = -202,   /* job start shorter than 16 bytes */
    XVP_ERR_START32_SHORT = -203, /* job start of kind 11 or 12 shorter than 32 bytes */
    XVP_ERR_HEADER_SHORT = -204,  /* other header shorter than 16 bytes */
    XVP_ERR_RECORD_HEAD = -205,   /* record header shorter than 8 bytes */
    XVP_ERR_RECORD_BODY = -206,   /* payload shorter than its padded length */
    XVP_ERR_COMMAND = -301,       /* a command starts with a byte other than 0x00, ESC or '#' */
};

/* Record codes the tools look at. */
enum {
    XVP_PLATEN = 0x04,
    XVP_HEAD_MOVE = 0x08,
    XVP_COMPRESSION = 0x0B,
    XVP_DRIVER_SETTINGS2 = 0x2C,
    XVP_DRIVER_SETTINGS = 0x2D,
    XVP_GRAPHICS_START = 0x50,
    XVP_GRAPHICS_END = 0x51,
    XVP_DOT_COUNT = 0x53,
    XVP_JOB_LAYOUT = 0x54,
    XVP_LINE_NUMBER = 0x56,
    XVP_RASTER_FIRST = 0x57,
    XVP_RASTER_LAST = 0x64,
    XVP_PREVIEW = 0x65,
    XVP_FAST_MODE = 0x90,
};

class CXvpCmd {
public:
    CXvpCmd() = default;
    ~CXvpCmd() { Close(); }
    CXvpCmd(const CXvpCmd &) = delete;
    CXvpCmd &operator=(const CXvpCmd &) = delete;

    int Open(const char *path, int write);
    /* Writes to the open, empty file `fd` (which stays the caller's). */
    int Attach(int fd);
    int Close();
    void Reset();

    /* Length of the command read (> 0), 0 at the end of the file, or a code. */
    int64_t Read() { return ReadCommand(); }
    int64_t ReadCommand();

    int Write() { return WriteCommand(); }
    int WriteCommand();
    int Write(const CXvpCmd &other) { return WriteCommand(other); }
    int WriteCommand(const CXvpCmd &other);
    int64_t Write(const TByteArray &buffer) { return WriteBuff(buffer); }
    int64_t WriteBuff(const TByteArray &buffer);
    void Copy(const CXvpCmd &other) { CopyCommand(other); }
    void CopyCommand(const CXvpCmd &other);
    int WriteCompMode(uint8_t mode);
    int WriteLineNo(uint16_t line);
    /* Closing zero run: the least count of at least 2048 that makes the file
     * a whole number of 10,240-byte blocks. Returns the count written. */
    int64_t WriteLast() { return WriteLastNULL(); }
    int64_t WriteLastNULL();

    /* Reading steps. */
    int64_t ReadBuff(TByteArray &buffer, uint64_t n);
    int64_t ReReadBuff(TByteArray &buffer, uint64_t n);
    int64_t ReadNullCommand();
    int64_t ReadEscapeCommand();
    int64_t ReadXvqCommand();

    /* The command last read. */
    bool IsRecord(uint16_t code) const { return head.GetByte(0) == '#' && head.GetWord(2) == code; }
    bool IsRaster() const;
    bool IsEscape(uint8_t letter) const { return head.GetByte(0) == 0x1B && head.GetByte(4) == letter; }
    bool IsJobStart() const { return IsEscape(0x40); }
    bool IsJobEnd() const { return IsEscape(0x24); }
    /* Job-start byte k (ESC is byte 0), 0 when not there. */
    uint8_t HeaderByte(int k) const { return k < 5 ? head.GetByte(k) : body.GetByte(k - 5); }
    void SetHeaderByte(int k, uint8_t v);
    /* False once a write to this file failed. */
    bool Good() const { return writeOk_; }
    bool Flush();
    int64_t Length() { return file.GetLength(); }

    TFile file;
    TByteArray head;
    TByteArray body;

private:
    bool Put(const void *p, uint64_t n);
    /* Grows `buffer` to n bytes from the file; false when fewer are there. */
    bool Extend(TByteArray &buffer, uint64_t n);

    bool writeOk_ = true;
};

#endif

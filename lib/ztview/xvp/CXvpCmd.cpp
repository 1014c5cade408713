/*
 * Reads a print file one command at a time and writes commands back out. ReadCommand picks a
 * reader by the first byte: zero run, ESC header or '#' record. Each reader fills head and body
 * and returns the command's length. Writes all pass through Put, which keeps a sticky failure flag
 * that Flush and Good report. Reset rewinds the file for a second pass over the same commands.
 */
#include "CXvpCmd.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint8_t kEsc = 0x1B;
// Zero runs are read in chunks of this size.
constexpr uint64_t kZeroStep = 256;
constexpr uint64_t kBlock = 10240;
constexpr uint64_t kClosingZeros = 2048;

} // namespace

int CXvpCmd::Open(const char *path, int write)
{
    Close();
    // A new file starts with no write failures recorded.
    writeOk_ = true;
    // Any non-zero write opens the file for writing.
    if (!file.Open(path, write != 0 ? 1 : 0))
        return XVP_ERR_OPEN;
    return 0;
}

int CXvpCmd::Attach(int fd)
{
    Close();
    writeOk_ = true;
    return file.Attach(fd) ? 0 : XVP_ERR_OPEN;
}

int CXvpCmd::Close()
{
    file.Close();
    head.RemoveAll();
    body.RemoveAll();
    return 0;
}

void CXvpCmd::Reset()
{
    file.Seek(0, SEEK_SET);
    head.RemoveAll();
    body.RemoveAll();
}

bool CXvpCmd::IsRaster() const
{
    const uint16_t code = head.GetWord(2);
    return head.GetByte(0) == '#' && code >= XVP_RASTER_FIRST && code <= XVP_RASTER_LAST;
}

void CXvpCmd::SetHeaderByte(int k, uint8_t v)
{
    // Bytes 0 to 4 (ESC and four more) live in head, the rest in body. Example: byte 12 is body
    // byte 7.
    if (k < 5)
        head.SetByte(k, v);
    else
        body.SetByte(k - 5, v);
}

int64_t CXvpCmd::ReadBuff(TByteArray &buffer, uint64_t n)
{
    // When the buffer cannot grow, it is emptied and 0 is returned as if nothing was read.
    if (!buffer.Reserve(n)) {
        buffer.RemoveAll();
        return 0;
    }
    buffer.SetSize(n);
    const size_t got = file.Read(buffer.GetData(), size_t(n));
    buffer.SetSize(got);
    return int64_t(got);
}

bool CXvpCmd::Extend(TByteArray &buffer, uint64_t n)
{
    const uint64_t have = buffer.GetSize();
    if (have >= n)
        return true;
    if (!buffer.Reserve(n))
        return false;
    buffer.SetSize(n);
    // Reads only the missing bytes after those already held. Returns true only when all n are
    // there.
    const size_t got = file.Read(buffer.GetData() + have, size_t(n - have));
    buffer.SetSize(have + got);
    return have + got == n;
}

int64_t CXvpCmd::ReReadBuff(TByteArray &buffer, uint64_t n)
{
    const uint64_t have = buffer.GetSize();
    if (have < n) {
        Extend(buffer, n);
    } else if (have > n) {
        // Extra bytes are given back to the file by seeking back, so the next read sees them
        // again.
        file.Seek(-int64_t(have - n), SEEK_CUR);
        buffer.SetSize(n);
    }
    return int64_t(buffer.GetSize());
}

int64_t CXvpCmd::ReadCommand()
{
    body.RemoveAll();
    // At end of file, head is emptied so that IsRecord and the other tests match nothing.
    if (ReadBuff(head, 1) != 1) {
        head.RemoveAll();
        return 0;
    }
    switch (head.GetByte(0)) {
    case 0x00:
        return ReadNullCommand();
    case kEsc:
        return ReadEscapeCommand();
    case '#':
        return ReadXvqCommand();
    default:
        return XVP_ERR_COMMAND;
    }
}

int64_t CXvpCmd::ReadNullCommand()
{
    body.RemoveAll();
    /* The run is cut at the buffer's size; what follows is the next command. */
    while (head.GetSize() < head.GetCapacity()) {
        const uint64_t from = head.GetSize();
        const uint64_t want = std::min<uint64_t>(kZeroStep, head.GetCapacity() - from);
        head.SetSize(from + want);
        const size_t got = file.Read(head.GetData() + from, size_t(want));
        head.SetSize(from + got);
        const uint8_t *p = head.GetData() + from;
        for (size_t i = 0; i < got; ++i) {
            if (p[i] != 0) {
                // Example: a 256-byte chunk whose byte 10 is non-zero seeks back 246 bytes and
                // keeps 10 of it.
                file.Seek(-int64_t(got - i), SEEK_CUR);
                head.SetSize(from + i);
                return int64_t(head.GetSize());
            }
        }
        if (got < want)
            break;
    }
    return int64_t(head.GetSize());
}

int64_t CXvpCmd::ReadEscapeCommand()
{
    body.RemoveAll();
    if (!Extend(head, 5))
        return XVP_ERR_ESC_SHORT;
    // Byte 4 equal to 0x40 marks a job start, as IsJobStart tests.
    const bool start = head.GetByte(4) == 0x40;
    if (ReadBuff(body, 11) < 11)
        return start ? XVP_ERR_START_SHORT : XVP_ERR_HEADER_SHORT;
    // Job starts of kind 11 or 12 (byte 5) carry 16 more bytes. The result is 16 bytes for most
    // headers and 32 for these.
    if (start && (body.GetByte(0) == 11 || body.GetByte(0) == 12) && !Extend(body, 27))
        return XVP_ERR_START32_SHORT;
    return int64_t(5 + body.GetSize());
}

int64_t CXvpCmd::ReadXvqCommand()
{
    body.RemoveAll();
    if (!Extend(head, 8))
        return XVP_ERR_RECORD_HEAD;
    // Record lengths round up to a multiple of 4: 5 becomes 8, 8 stays 8, 0 stays 0.
    const uint64_t padded = (uint64_t(head.GetDWord(4)) + 3) / 4 * 4;
    /* A length beyond the end of the file is refused before any buffer is
     * sized by it; a long record that is there (a large preview) is read whole. */
    const int64_t at = file.GetPosition();
    const int64_t length = file.GetLength();
    if (at < 0 || length < at || padded > uint64_t(length - at)) {
        if (at >= 0 && length >= at)
            file.Seek(0, SEEK_END);
        return XVP_ERR_RECORD_BODY;
    }
    if (padded > 0 && ReadBuff(body, padded) != int64_t(padded))
        return XVP_ERR_RECORD_BODY;
    return int64_t(8 + padded);
}

bool CXvpCmd::Put(const void *p, uint64_t n)
{
    if (n == 0)
        return true;
    // Once a write falls short, writeOk_ stays false until the next Open or Attach.
    const bool ok = file.Write(p, size_t(n)) == n;
    writeOk_ = writeOk_ && ok;
    return ok;
}

int CXvpCmd::WriteCommand()
{
    // Always returns 0; write failures show only through Good or Flush.
    Put(head.GetData(), head.GetSize());
    Put(body.GetData(), body.GetSize());
    return 0;
}

int CXvpCmd::WriteCommand(const CXvpCmd &other)
{
    Put(other.head.GetData(), other.head.GetSize());
    Put(other.body.GetData(), other.body.GetSize());
    return 0;
}

int64_t CXvpCmd::WriteBuff(const TByteArray &buffer)
{
    Put(buffer.GetData(), buffer.GetSize());
    return int64_t(buffer.GetSize());
}

void CXvpCmd::CopyCommand(const CXvpCmd &other)
{
    head.Copy(other.head);
    body.Copy(other.body);
}

int CXvpCmd::WriteCompMode(uint8_t mode)
{
    // A 16-byte record: "##", the code, a length field of 8, then eight payload bytes with the
    // mode first and the rest zero.
    const uint8_t rec[16] = {'#', '#', 0x00, XVP_COMPRESSION, 0x00, 0x00, 0x00, 0x08, mode};
    Put(rec, sizeof rec);
    return 0;
}

int CXvpCmd::WriteLineNo(uint16_t line)
{
    // The line number goes high byte first; the rest of the payload is zero.
    const uint8_t rec[16] = {'#',  '#',  0x00, XVP_LINE_NUMBER,    0x00,
                             0x00, 0x00, 0x08, uint8_t(line >> 8), uint8_t(line)};
    Put(rec, sizeof rec);
    return 0;
}

int64_t CXvpCmd::WriteLastNULL()
{
    const int64_t at = file.GetPosition();
    // Only the low 32 bits of the position count.
    const uint64_t length = uint64_t(at < 0 ? 0 : at) & 0xFFFFFFFFu;
    const uint64_t r = (length + kClosingZeros) % kBlock;
    // Example: at 15000, r = 17048 % 10240 = 6808 and n = 12288 - 6808 = 5480, ending the file at
    // 20480, two blocks. When r is 0, a full 2048 bytes is still written.
    const uint64_t n = r == 0 ? kClosingZeros : kBlock + kClosingZeros - r;
    static const uint8_t zeros[kBlock + kClosingZeros] = {};
    Put(zeros, n);
    return int64_t(n);
}

bool CXvpCmd::Flush()
{
    // Returns false if this flush fails or if any earlier write since Open failed.
    const bool ok = file.Flush();
    writeOk_ = writeOk_ && ok;
    return writeOk_;
}

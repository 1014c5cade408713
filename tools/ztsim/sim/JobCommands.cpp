// Rows of the commands that come in jobs of their own: log, parts log, EEPROM,
// polyester times and firmware parts.
#include "sim/Commands.h"

namespace ztsim {

// Each byte lands in its position within a 4-byte big-endian word, and the sum wraps modulo 2^32.
// For example, 01 02 03 04 05 gives 0x01020304 + 0x05000000 = 0x06020304.
uint32_t WordSum(const uint8_t* data, size_t size) {
  uint32_t sum = 0;
  for (size_t i = 0; i < size; ++i) sum += uint32_t(data[i]) << (8 * (3 - i % 4));
  return sum;
}

namespace {

constexpr uint32_t kNoSuchBlock = 2;
constexpr uint32_t kBadBlock = 6;

// Returns 0 when fewer than four bytes remain at `at`, so short requests read as zeros.
uint32_t Word(const Bytes& b, size_t at) { return b.size() >= at + 4 ? Get32(&b[at]) : 0; }

void PutText(Bytes& b, const std::string& text, size_t width) {
  for (size_t i = 0; i < width; ++i) b.push_back(i < text.size() ? uint8_t(text[i]) : 0);
}

// Builds one reply command 6 per packet, with a 16-byte head: result, sequence, data length, last
// flag, zeros, then the data. An empty packet list gives no reply commands.
std::vector<ReplyCommand> LogPackets(PrinterState& s, const Bytes&) {
  std::vector<ReplyCommand> out;
  for (const LogPacket& p : s.jobs.logPackets) {
    Bytes b;
    Put32(b, s.resultCode);
    Put32(b, p.sequence);
    Put32(b, uint32_t(p.data.size()));
    b.push_back(p.last ? 1 : 0);
    b.resize(16, 0);
    b.insert(b.end(), p.data.begin(), p.data.end());
    out.push_back(ReplyCommand{6, b});
  }
  return out;
}

Bytes PartsLog(PrinterState& s, const Bytes& request) {
  JobState& j = s.jobs;
  // The since and size words are recorded before the code is checked, so they are kept even on an
  // error reply.
  j.partsLogSince = Word(request, 0);
  j.partsLogSize = Word(request, 4);
  Bytes b;
  Put32(b, j.partsLogCode);
  if (j.partsLogCode != 0) return b;
  // The head is code (4), digits (18), padding to 24, then serial (12), for 36 bytes. With the
  // default 100-byte log and a size of 40, 40 log bytes follow.
  PutText(b, j.partsLogDigits18, 18);
  b.resize(24, 0);
  PutText(b, j.partsLogSerial, 12);
  const size_t n = j.partsLog.size() < j.partsLogSize ? j.partsLog.size() : j.partsLogSize;
  b.insert(b.end(), j.partsLog.begin(), j.partsLog.begin() + long(n));
  return b;
}

uint16_t PartsLogReplyId(const PrinterState& s, const Bytes&) { return s.jobs.partsLogReplyId; }

Bytes ListBlocks(PrinterState& s, const Bytes&) {
  Bytes b;
  Put32(b, s.resultCode);
  // The block count is one byte, so counts above 255 wrap. A 16-byte entry per block follows, in
  // ascending block-number order.
  b.push_back(uint8_t(s.jobs.eeprom.size()));
  b.resize(16, 0);
  for (const auto& [number, block] : s.jobs.eeprom) {
    Put32(b, number);
    Put32(b, block.header1);
    Put32(b, uint32_t(block.data.size()));
    Put32(b, 0);
  }
  return b;
}

Bytes LoadBlock(PrinterState& s, const Bytes& request) {
  auto found = s.jobs.eeprom.find(Word(request, 0));
  // An unknown block replies kNoSuchBlock in place of the result code, followed by zeros to 16
  // bytes.
  if (found == s.jobs.eeprom.end()) {
    Bytes b;
    Put32(b, kNoSuchBlock);
    b.resize(16, 0);
    return b;
  }
  const Bytes& data = found->second.data;
  // The head is result, 0, number, header1 and data size; the data and its WordSum follow.
  Bytes b;
  Put32(b, s.resultCode);
  Put32(b, 0);
  Put32(b, found->first);
  Put32(b, found->second.header1);
  Put32(b, uint32_t(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  Put32(b, WordSum(data.data(), data.size()));
  return b;
}

// The block is kept under its first header word when it holds together.
Bytes StoreBlock(PrinterState& s, const Bytes& request) {
  uint32_t code = kBadBlock;
  // The request layout is number, header1, size, data from offset 12, then the checksum. The
  // request must be exactly 16 + size bytes, and the 64-bit size keeps that sum from wrapping.
  const uint64_t size = Word(request, 8);
  if (request.size() >= 16 && request.size() == 16 + size) {
    const uint8_t* data = request.data() + 12;
    if (Get32(data + size) == WordSum(data, size)) {
      s.jobs.eeprom[Get32(&request[0])] = EepromBlock{Get32(&request[4]), Bytes(data, data + size)};
      code = s.resultCode;
    }
  }
  Bytes b;
  Put32(b, code);
  Put32(b, uint32_t(size));
  // A rejected block still echoes the size it claimed.
  b.resize(16, 0);
  return b;
}

Bytes SetPolyester(PrinterState& s, const Bytes& request) {
  // Missing words are stored as 0.
  s.jobs.polyesterExpiration = Word(request, 0);
  s.jobs.polyesterPrinterTime = Word(request, 4);
  return ResultReply(s, 16);
}

Bytes GetPolyester(PrinterState& s, const Bytes&) {
  Bytes b;
  Put32(b, s.resultCode);
  Put32(b, s.jobs.polyesterExpiration);
  Put32(b, s.jobs.polyesterPrinterTime);
  b.push_back(s.jobs.polyesterDisabled ? 1 : 0);
  b.resize(16, 0);
  return b;
}

// The printer answers no firmware part; it checks and keeps what came.
std::vector<ReplyCommand> ReceiveFirmwarePart(PrinterState& s, const Bytes& request) {
  FirmwarePart part;
  // The layout is kind at 0, reserved at 1, size at 4, version at 8, data from 12, then the
  // checksum. A request under 16 bytes leaves kind and version at 0, but the part is still
  // appended.
  const uint64_t size = Word(request, 4);
  if (request.size() >= 16) {
    part.kind = request[0];
    part.reserved = request[1];
    part.version = Get32(&request[8]);
  }
  if (request.size() >= 16 && request.size() == 16 + size) {
    part.wellFormed = true;
    part.data.assign(request.begin() + 12, request.begin() + 12 + long(size));
    part.checksumOk = Get32(&request[12 + size]) == WordSum(part.data.data(), part.data.size());
  }
  s.jobs.firmware.push_back(std::move(part));
  return {};
}

}  // namespace

const std::vector<CommandRow>& JobCommandRows() {
  // Rows 26 and 35 answer through their replies builders; 26 returns none and 35 returns one per
  // log packet.
  static const std::vector<CommandRow> rows = {
      {23, 9, "store EEPROM block", StoreBlock},
      {26, 0, "firmware part", nullptr, nullptr, ReceiveFirmwarePart},
      {28, 7, "load EEPROM block", LoadBlock},
      {35, 6, "fetch log", nullptr, nullptr, LogPackets},
      {85, 38, "list EEPROM blocks", ListBlocks},
      {145, 95, "set polyester times", SetPolyester},
      {146, 96, "polyester times", GetPolyester},
      {151, 97, "parts log", PartsLog, PartsLogReplyId},
  };
  return rows;
}

}  // namespace ztsim

// Rows of the maintenance, settings and information commands.
#include <algorithm>

#include "sim/Commands.h"

namespace ztsim {

namespace {

// The reply is only the result word, zero-padded to the fixed size the row's reply needs.
Bytes Update16(PrinterState& s, const Bytes&) { return ResultReply(s, 16); }
Bytes Update8(PrinterState& s, const Bytes&) { return ResultReply(s, 8); }

// Returns 0 when the request is shorter than at + 4 bytes.
uint32_t Word(const Bytes& b, size_t at) { return at + 4 <= b.size() ? Get32(&b[at]) : 0; }

// Request 27: byte 0 picks the status block (0) or the version list (5).
uint16_t PrinterInformationReplyId(const PrinterState&, const Bytes& request) {
  return !request.empty() && request[0] == 5 ? 4 : 0;
}

// Uses the same test as the reply id, so the payload always matches the reply command chosen.
Bytes PrinterInformation(PrinterState& s, const Bytes& request) {
  Bytes b = ResultReply(s, 4);
  if (PrinterInformationReplyId(s, request) == 0) {
    b.insert(b.end(), s.settings.status.begin(), s.settings.status.end());
    return b;
  }
  // Each firmware entry is 16 bytes. For example, id 0x0102 and word 0x0A0B0C0D give 01 02 00 00
  // 0A 0B 0C 0D followed by eight zeros.
  for (const auto& [id, word] : s.settings.firmware) {
    Bytes e(16, 0);
    e[0] = uint8_t(id >> 8);
    e[1] = uint8_t(id);
    e[4] = uint8_t(word >> 24);
    e[5] = uint8_t(word >> 16);
    e[6] = uint8_t(word >> 8);
    e[7] = uint8_t(word);
    b.insert(b.end(), e.begin(), e.end());
  }
  return b;
}

// Request 118: the ZTQ510 answers with its own reply command.
uint16_t BeltPitchReplyId(const PrinterState& s, const Bytes&) { return s.modelCode == 8 ? 67 : 62; }

Bytes Identifiers(PrinterState& s, const Bytes&) {
  // The 46-byte layout is result word, digits at 4 (up to 18 bytes), serial at 22 (up to 18 bytes)
  // and the MAC at 40. Unused bytes stay zero.
  Bytes b = ResultReply(s, 46);
  std::copy_n(s.settings.digits18.begin(), std::min<size_t>(18, s.settings.digits18.size()), b.begin() + 4);
  std::copy_n(s.settings.serial.begin(), std::min<size_t>(18, s.settings.serial.size()), b.begin() + 22);
  std::copy(s.settings.mac.begin(), s.settings.mac.end(), b.begin() + 40);
  return b;
}

Bytes InkVersions(PrinterState& s, const Bytes&) {
  // The result code goes in as one byte followed by three zeros, not as the four-byte word
  // ResultReply writes.
  Bytes b{uint8_t(s.resultCode), 0, 0, 0};
  b.insert(b.end(), s.settings.inkVersions.begin(), s.settings.inkVersions.end());
  return b;
}

Bytes StoreHostName(PrinterState& s, const Bytes& request) {
  // Keeps at most the first 32 bytes, stopping at the first zero byte.
  const size_t n = std::min<size_t>(32, request.size());
  const auto end = std::find(request.begin(), request.begin() + long(n), uint8_t(0));
  s.settings.hostName.assign(request.begin(), end);
  return ResultReply(s, 8);
}

Bytes HostName(PrinterState& s, const Bytes&) {
  Bytes b = ResultReply(s, 36);
  // Names longer than 32 bytes are cut; shorter ones leave zeros up to byte 36.
  std::copy_n(s.settings.hostName.begin(), std::min<size_t>(32, s.settings.hostName.size()), b.begin() + 4);
  return b;
}

Bytes StoreIpConfiguration(PrinterState& s, const Bytes& request) {
  s.settings.ipConfiguration = Word(request, 0);
  return ResultReply(s, 8);
}

Bytes IpConfiguration(PrinterState& s, const Bytes&) {
  Bytes b = ResultReply(s, 4);
  Put32(b, s.settings.ipConfiguration);
  return b;
}

Bytes StoreClock(PrinterState& s, const Bytes& request) {
  s.settings.wallClock = Word(request, 0);
  return ResultReply(s, 16);
}

// The clock in UTC seconds since 2000 and the offset as sign, hours, minutes, seconds.
Bytes Clock(PrinterState& s, const Bytes&) {
  Bytes b = ResultReply(s, 4);
  // The stored clock is local; subtracting the offset gives UTC. For example, wallClock 7200 with
  // offset 3600 sends 3600.
  Put32(b, uint32_t(int64_t(s.settings.wallClock) - s.settings.utcOffset));
  const int32_t off = s.settings.utcOffset;
  // Widening to 64 bits lets the most negative offset be negated. For example, -5400 is sent as 1,
  // 1, 30, 0.
  const uint32_t mag = uint32_t(off < 0 ? -int64_t(off) : off);
  b.push_back(off < 0 ? 1 : 0);
  b.push_back(uint8_t(mag / 3600));
  b.push_back(uint8_t(mag / 60 % 60));
  b.push_back(uint8_t(mag % 60));
  return b;
}

// Schedules are kept entry by entry as sent and replayed as they came.
Bytes StoreCirculation(PrinterState& s, const Bytes& request) {
  s.settings.circulationEntries.clear();
  const size_t count = request.empty() ? 0 : request[0];
  // Takes 4-byte entries from offset 4 until count is reached or the request runs out. For
  // example, count 3 in a 12-byte request keeps 2.
  for (size_t i = 0; i < count && 4 + 4 * i + 4 <= request.size(); ++i)
    s.settings.circulationEntries.emplace_back(request.begin() + long(4 + 4 * i), request.begin() + long(8 + 4 * i));
  return ResultReply(s, 8);
}

Bytes Circulation(PrinterState& s, const Bytes&) {
  Bytes b = ResultReply(s, 8);
  // The entry count sits in byte 4, and the entries follow the 8-byte head.
  b[4] = uint8_t(s.settings.circulationEntries.size());
  for (const Bytes& e : s.settings.circulationEntries) b.insert(b.end(), e.begin(), e.end());
  return b;
}

Bytes StoreHumidify(PrinterState& s, const Bytes& request) {
  s.settings.humidifyEntries.clear();
  const size_t count = request.empty() ? 0 : request[0];
  // Takes 8-byte entries from offset 8, stopping at count or at the end of the request.
  for (size_t i = 0; i < count && 8 + 8 * i + 8 <= request.size(); ++i)
    s.settings.humidifyEntries.emplace_back(request.begin() + long(8 + 8 * i), request.begin() + long(16 + 8 * i));
  return ResultReply(s, 8);
}

// Seven entry slots; the first slot after the kept entries has no weekday.
Bytes Humidify(PrinterState& s, const Bytes&) {
  // The reply is an 8-byte head plus seven 8-byte slots. Entries past the seventh are not sent.
  Bytes b = ResultReply(s, 64);
  size_t i = 0;
  for (; i < s.settings.humidifyEntries.size() && i < 7; ++i)
    std::copy(s.settings.humidifyEntries[i].begin(), s.settings.humidifyEntries[i].end(), b.begin() + long(8 + 8 * i));
  // For example, with 2 entries, byte 25 (slot 2, byte 1) is set to 0xFF; with all seven slots
  // filled, no marker is written.
  if (i < 7) b[8 + 8 * i + 1] = 0xFF;
  return b;
}

Bytes StoreHumidifyExtension(PrinterState& s, const Bytes& request) {
  // Only the first request byte is kept; an empty request stores 0.
  s.settings.humidifyExtension = request.empty() ? 0 : request[0];
  return ResultReply(s, 8);
}

Bytes HumidifyExtension(PrinterState& s, const Bytes&) {
  Bytes b = ResultReply(s, 8);
  b[4] = s.settings.humidifyExtension;
  return b;
}

Bytes StartPrint(PrinterState& s, const Bytes&) {
  // The reply is the result word, startPrintValue, then zeros to 16 bytes.
  Bytes b = ResultReply(s, 4);
  Put32(b, s.settings.startPrintValue);
  b.resize(16, 0);
  return b;
}

}  // namespace

const std::vector<CommandRow>& PrinterCommandRows() {
  static const std::vector<CommandRow> rows = {
      {27, 0, "printer status or firmware versions", PrinterInformation, PrinterInformationReplyId},
      {46, 34, "firing adjustment", Update16},
      {48, 34, "firing adjustment with index", Update16},
      {49, 52, "V-rating with index", Update16},
      {50, 88, "head serial number with index", Update16},
      {53, 40, "carriage speed adjustment", Update16},
      {62, 35, "white to special alignment", Update16},
      {63, 35, "white to colour alignment", Update16},
      {65, 45, "IPv4 address", Update8},
      {72, 52, "V-rating", Update16},
      {74, 63, "set host name", StoreHostName},
      {75, 64, "host name", HostName},
      {76, 65, "set IP address configuration", StoreIpConfiguration},
      {77, 66, "IP address configuration", IpConfiguration},
      {108, 60, "identifiers", Identifiers},
      {109, 61, "carriage round-trip correction", Update16},
      {114, 62, "belt pitch correction", Update16},
      {116, 97, "V-rating adjustment", Update16},
      {118, 62, "belt pitch correction (mode and values)", Update16, BeltPitchReplyId},
      {128, 80, "set clock", StoreClock},
      {129, 81, "clock", Clock},
      {130, 82, "set circulation schedule", StoreCirculation},
      {131, 83, "circulation schedule", Circulation},
      {136, 88, "head serial number", Update16},
      {137, 89, "start print", StartPrint},
      {153, 99, "set humidifier schedule", StoreHumidify},
      {154, 100, "humidifier schedule", Humidify},
      {155, 101, "set humidifier extension", StoreHumidifyExtension},
      {156, 102, "humidifier extension", HumidifyExtension},
      {157, 103, "same heads alignment", Update16},
      {160, 106, "platen height", Update16},
      {161, 107, "drive platen unit", Update16},
      {162, 108, "push button", Update16},
      {168, 168, "ink versions", InkVersions},
  };
  return rows;
}

}  // namespace ztsim

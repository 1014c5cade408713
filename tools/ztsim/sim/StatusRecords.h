// Status records as a printer sends them, built from field tables: where
// each field lies, what kind of value it holds and under which JSON path a
// host finds it. Values come from a seeded generator, so a test can rebuild
// the same record and know every value in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/Wire.h"

namespace ztsim {

enum class StatusKind {
  Realtime,
  RealtimeEx,
  Live,
  Ztq510Realtime,
  Ztq510RealtimeEx,
  Ztq510Live,
  Ztq8Realtime,
  Ztq8Live,
  Ztq8HvRealtime,
  Ztq8HvLive,
  Ztq8HvEnhanceRealtime,
  Ztq8HvEnhanceEx,
  Ztq8HvEnhanceLive,
};

enum class FieldType {
  PrinterWord,      // 32-bit status word
  PlatenWord,       // 32-bit platen word, base and ZTQ510 bits
  PlatenWordZtq8,   // 32-bit platen word, ZTQ8 family bits
  MaintainingWord,  // 64-bit maintaining bits
  Codes,            // 20 16-bit codes
  PrintDirection,   // one-byte settings with a word table
  ScreenTimeout,
  MenuTimeout,
  TemperatureUnit,
  AutoCleaningTiming,
  Byte,
  Flag,     // one byte, nonzero is true
  Text,     // `width` bytes, zero-terminated when shorter
  Ipv4,     // four octets
  Version,  // major, minor, 16-bit build
  FpgaVersion,
  Int16,
  Count,  // unsigned 32-bit
  Int32,
  Time,           // printer clock: signed 32-bit seconds since 2000
  Presence,       // 32-bit, nonzero means fitted
  PouchStatus,    // 32-bit
  PouchCapacity,  // 32-bit
  Amount,         // unsigned 64-bit
};

struct StatusField {
  std::string path;  // JSON pointer into the record's object
  FieldType type;
  size_t offset;
  size_t width;
};

struct StatusLayout {
  StatusKind kind;
  const char* name;
  uint16_t requestId;
  uint16_t replyId;
  size_t size;     // the whole record
  size_t minimum;  // the shortest reply a host takes as complete
  std::vector<StatusField> fields;
};

const std::vector<StatusLayout>& StatusLayouts();
const StatusLayout& LayoutOf(StatusKind kind);

// One field's value: numbers (20 codes, 4 octets, major/minor/build, two
// FPGA halves, or one number) or a text.
struct FieldValue {
  const StatusField* field;
  std::vector<uint64_t> numbers;
  std::string text;
};

struct StatusRecord {
  Bytes bytes;  // byte 0 holds the result code
  std::vector<FieldValue> values;
};

// Fields get values from `seed`; bytes between fields are noise.
StatusRecord BuildStatusRecord(StatusKind kind, uint32_t seed, uint8_t resultCode = 0);

// The 120-byte cartridge block (black, yellow, cyan, magenta, white12,
// white34) after a 4-byte result code, as reply 93 carries it.
StatusRecord BuildInkCartridgeReply(uint32_t seed, uint32_t resultCode = 0);

}  // namespace ztsim

// One SNMP value of any syntax.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "SequenceRef.h"

namespace ZtBidi::communications {

// A copyable value type whose copies never share state; the payload lives in a private heap
// Record.
class Value {
 public:
  // GetSyntax returns these numbers as int, so callers compare its result with these enumerators.
  enum Syntax : int {
    Empty = 0,
    Integer = 1,
    Integer32 = 2,
    OctetString = 3,
    Oid = 4,
    Bits = 5,
    IpAddress = 6,
    Counter32 = 7,
    Gauge32 = 8,
    TimeTicks = 9,
    Counter64 = 10,
    Unsigned32 = 11,
    Opaque = 12,
    NoSuchObject = 13,
    NoSuchInstance = 14,
  };

  // Builds an Empty value, the same as OfEmpty.
  Value();
  ~Value();
  Value(const Value& other);
  Value(Value&& other) noexcept;
  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept;

  static Value OfEmpty();
  static Value OfInteger(int32_t v);
  static Value OfInteger32(int32_t v);
  // The text is copied, so the view may be gone after the call.
  static Value OfOctetString(std::string_view v);
  // The sequence is copied into the value, so the caller's storage does not need to outlive it.
  static Value OfOid(SequenceRef<uint32_t> v);
  static Value OfBits(SequenceRef<uint8_t> v);
  static Value OfIpAddress(const std::array<uint8_t, 4>& v);
  static Value OfCounter32(uint32_t v);
  static Value OfGauge32(uint32_t v);
  static Value OfTimeTicks(uint32_t v);
  static Value OfCounter64(uint64_t v);
  static Value OfUnsigned32(uint32_t v);
  static Value OfOpaque(SequenceRef<uint8_t> v);
  static Value OfNoSuchObject();
  static Value OfNoSuchInstance();

  int GetSyntax() const;
  // Null unless the value is of that syntax.
  const int32_t* GetInteger() const;
  const int32_t* GetInteger32() const;
  const std::string* GetOctetString() const;
  const std::vector<uint32_t>* GetOid() const;
  const std::vector<uint8_t>* GetBits() const;
  const std::array<uint8_t, 4>* GetIpAddress() const;
  const uint32_t* GetCounter32() const;
  const uint32_t* GetGauge32() const;
  const uint32_t* GetTimeTicks() const;
  const uint64_t* GetCounter64() const;
  const uint32_t* GetUnsigned32() const;

  // Declared public so the factory helpers in the source file can name it; its layout is defined
  // only there.
  struct Record;

 private:
  // Reached only through the Of factories, each of which passes a freshly built record.
  explicit Value(std::unique_ptr<Record> r);
  // Null only after this Value has been moved from.
  std::unique_ptr<Record> record_;
};

}  // namespace ZtBidi::communications

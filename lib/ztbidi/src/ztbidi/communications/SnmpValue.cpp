/*
 * Implements Value as an owning pointer to a heap Record that pairs a syntax tag with a variant
 * holding the payload. Factories made by one macro each store one syntax with its converted
 * argument. Getters compare the tag before calling get_if, so Integer and Integer32 stay apart
 * even though both hold int32_t. A copy duplicates the Record, while a move takes it and leaves
 * the source without one, which GetSyntax reports as Empty.
 */
#include "SnmpValue.h"

#include <variant>

namespace ZtBidi::communications {

// A default Record is Empty and holds monostate, which is the state OfEmpty and Value() produce.
struct Value::Record {
  int syntax = Empty;
  std::variant<std::monostate, int32_t, uint32_t, uint64_t, std::string, std::vector<uint8_t>, std::vector<uint32_t>,
               std::array<uint8_t, 4>>
      held;
};

namespace {
using Address = std::array<uint8_t, 4>;

// Builds a Record by value. The factories then move it into a fresh heap allocation.
template <typename T>
Value::Record Make(int syntax, T v) {
  Value::Record r;
  r.syntax = syntax;
  r.held = std::move(v);
  return r;
}
}  // namespace

// Even an empty Value owns a record, so only a moved-from Value has a null record_.
Value::Value() : record_(std::make_unique<Record>()) {}
Value::~Value() = default;
Value::Value(std::unique_ptr<Record> r) : record_(std::move(r)) {}
// A moved-from value holds no record; its copies are empty values.
static std::unique_ptr<Value::Record> CopyOf(const std::unique_ptr<Value::Record>& r) {
  return r ? std::make_unique<Value::Record>(*r) : std::make_unique<Value::Record>();
}

// A deep copy: the new Value never shares a Record with other.
Value::Value(const Value& other) : record_(CopyOf(other.record_)) {}
Value::Value(Value&& other) noexcept : record_(std::move(other.record_)) {}
Value& Value::operator=(const Value& other) {
  // The self-check stops a Value from being replaced by a copy of itself.
  if (this != &other) record_ = CopyOf(other.record_);
  return *this;
}
// After this, other holds no record and reads as Empty until it is assigned again.
Value& Value::operator=(Value&& other) noexcept {
  record_ = std::move(other.record_);
  return *this;
}

// conv turns the argument into the stored type. For example, a string_view becomes a std::string,
// so the Value owns its bytes after the caller's buffer is gone.
#define ZT_VALUE_FACTORY(name, syntax, argType, conv) \
  Value Value::name(argType v) { return Value(std::make_unique<Record>(Make(syntax, conv))); }
ZT_VALUE_FACTORY(OfInteger, Integer, int32_t, v)
ZT_VALUE_FACTORY(OfInteger32, Integer32, int32_t, v)
ZT_VALUE_FACTORY(OfOctetString, OctetString, std::string_view, std::string(v))
ZT_VALUE_FACTORY(OfOid, Oid, SequenceRef<uint32_t>, v.to_vector())
ZT_VALUE_FACTORY(OfBits, Bits, SequenceRef<uint8_t>, v.to_vector())
ZT_VALUE_FACTORY(OfIpAddress, IpAddress, const Address&, v)
ZT_VALUE_FACTORY(OfCounter32, Counter32, uint32_t, v)
ZT_VALUE_FACTORY(OfGauge32, Gauge32, uint32_t, v)
ZT_VALUE_FACTORY(OfTimeTicks, TimeTicks, uint32_t, v)
ZT_VALUE_FACTORY(OfCounter64, Counter64, uint64_t, v)
ZT_VALUE_FACTORY(OfUnsigned32, Unsigned32, uint32_t, v)
ZT_VALUE_FACTORY(OfOpaque, Opaque, SequenceRef<uint8_t>, v.to_vector())
#undef ZT_VALUE_FACTORY

Value Value::OfEmpty() { return Value(); }
// These two hold no payload; only the syntax tag tells them apart from each other and from Empty.
Value Value::OfNoSuchObject() { return Value(std::make_unique<Record>(Make(NoSuchObject, std::monostate{}))); }
Value Value::OfNoSuchInstance() { return Value(std::make_unique<Record>(Make(NoSuchInstance, std::monostate{}))); }

// A moved-from Value has no record and is reported as Empty rather than dereferenced.
int Value::GetSyntax() const { return record_ ? record_->syntax : Empty; }

// The tag is checked first, so a moved-from Value returns null from every getter before record_ is
// touched.
#define ZT_VALUE_GETTER(name, syntax, type)    \
  const type* Value::name() const {            \
    if (GetSyntax() != syntax) return nullptr; \
    return std::get_if<type>(&record_->held);  \
  }
// OfInteger32(5).GetInteger() returns null, because the tags differ even though the held type is
// the same.
ZT_VALUE_GETTER(GetInteger, Integer, int32_t)
ZT_VALUE_GETTER(GetInteger32, Integer32, int32_t)
ZT_VALUE_GETTER(GetOctetString, OctetString, std::string)
ZT_VALUE_GETTER(GetOid, Oid, std::vector<uint32_t>)
ZT_VALUE_GETTER(GetBits, Bits, std::vector<uint8_t>)
ZT_VALUE_GETTER(GetCounter32, Counter32, uint32_t)
ZT_VALUE_GETTER(GetGauge32, Gauge32, uint32_t)
ZT_VALUE_GETTER(GetTimeTicks, TimeTicks, uint32_t)
ZT_VALUE_GETTER(GetCounter64, Counter64, uint64_t)
ZT_VALUE_GETTER(GetUnsigned32, Unsigned32, uint32_t)
ZT_VALUE_GETTER(GetIpAddress, IpAddress, Address)
#undef ZT_VALUE_GETTER

}  // namespace ZtBidi::communications

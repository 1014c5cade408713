/*
 * Turns a net-snmp response into the library's GetResponse. ReadAnswer first rejects a missing
 * answer, an answer whose error status is set and one with no variables. It then copies only the
 * first variable's name into 32-bit arcs and passes that variable to Convert, which chooses a
 * Value factory by the variable's ASN.1 type tag. Anything thrown while the vectors are built
 * comes back as ErrorCode::OutOfMemory, so callers get a code rather than an exception.
 */
#include "SnmpAnswer.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

namespace ZtBidi::communications::mac::snmp {

namespace {

// A view over the variable's raw bytes and their length; the Value factories that take it copy the
// bytes with to_vector.
SequenceRef<uint8_t> Bytes(const netsnmp_variable_list* v) { return SequenceRef<uint8_t>(v->val.string, v->val_len); }

Value Convert(const netsnmp_variable_list* v) {
  switch (v->type) {
    case ASN_INTEGER:
      return Value::OfInteger(static_cast<int32_t>(*v->val.integer));
    case ASN_BIT_STR:
      return Value::OfBits(Bytes(v));
    case ASN_OCTET_STR:
      return Value::OfOctetString(std::string_view(reinterpret_cast<const char*>(v->val.string), v->val_len));
    case ASN_IPADDRESS: {
      std::array<uint8_t, 4> a{};
      // At most four bytes are copied, and missing bytes stay zero: a value of length 2 gives {b0,
      // b1, 0, 0}.
      for (size_t i = 0; i < 4 && i < v->val_len; ++i) a[i] = v->val.string[i];
      return Value::OfIpAddress(a);
    }
    case ASN_COUNTER:
      return Value::OfCounter32(static_cast<uint32_t>(*v->val.integer));
    case ASN_GAUGE:
      return Value::OfGauge32(static_cast<uint32_t>(*v->val.integer));
    case ASN_TIMETICKS:
      return Value::OfTimeTicks(static_cast<uint32_t>(*v->val.integer));
    case ASN_COUNTER64:
      // The two 32-bit halves are joined with high on top: high 1 and low 5 give 4294967301.
      return Value::OfCounter64((uint64_t(v->val.counter64->high) << 32) | uint32_t(v->val.counter64->low));
    case ASN_UINTEGER:
      return Value::OfUnsigned32(static_cast<uint32_t>(*v->val.integer));
    case ASN_OBJECT_ID: {
      // The answer's length counts bytes; the sub-identifiers are the library's own width.
      std::vector<uint32_t> ids;
      // With an 8-byte oid, a val_len of 24 gives three sub-identifiers. Each one is narrowed to
      // 32 bits.
      for (size_t i = 0; i < v->val_len / sizeof(oid); ++i) ids.push_back(static_cast<uint32_t>(v->val.objid[i]));
      return Value::OfOid(ids);
    }
    case ASN_OPAQUE:
      return Value::OfOpaque(Bytes(v));
    case SNMP_NOSUCHOBJECT:
      return Value::OfNoSuchObject();
    case SNMP_NOSUCHINSTANCE:
      return Value::OfNoSuchInstance();
    default:  // NULL, endOfMibView and anything else
      return Value::OfEmpty();
  }
}

}  // namespace

std::variant<GetResponse, ErrorCode> ReadAnswer(const netsnmp_pdu* answer) {
  // Checked in this order, a set error status wins over an empty variable list.
  if (!answer) return ErrorCode::OsError;
  if (answer->errstat != SNMP_ERR_NOERROR) return ErrorCode::CommunicationError;
  if (!answer->variables) return ErrorCode::Unknown;
  try {
    const netsnmp_variable_list* v = answer->variables;
    GetResponse response;
    // Only the first variable of the answer is read; any further variables are ignored.
    for (size_t i = 0; i < v->name_length; ++i) response.oid.push_back(static_cast<uint32_t>(v->name[i]));
    response.value = Convert(v);
    return response;
  } catch (...) {
    return ErrorCode::OutOfMemory;
  }
}

}  // namespace ZtBidi::communications::mac::snmp

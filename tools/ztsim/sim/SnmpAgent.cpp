/*
 * Answers SNMP v2c GetRequest datagrams by parsing BER by hand. AnswerSnmp steps through the
 * message, version, community and PDU with ReadTlv, turns each binding's name into dotted text
 * with OidText, and looks it up in kObjects. The reply is rebuilt with Wrap, Int and PutLength as
 * a GetResponse that echoes the request id, the community and every requested name. Any structural
 * mismatch gives no reply. SnmpConfig::mode chooses real values, silence, noSuchObject, an INTEGER
 * in place of text, or an error status.
 */
#include "sim/SnmpAgent.h"

#include <cstring>

namespace ztsim {

namespace {

// One object of the agent: dotted identifier and how to read its text.
struct ObjectRow {
  const char* oid;
  std::string (*read)(const PrinterState&);
};

// Names are matched as dotted text, and a value is read from the state passed in when the answer
// is built.
const ObjectRow kObjects[] = {
    {"1.3.6.1.4.1.2699.1.2.1.2.1.1.3.1", [](const PrinterState& s) { return s.deviceId; }},
    {"1.3.6.1.2.1.1.1.0", [](const PrinterState&) { return std::string("ztsim printer"); }},
};

struct Tlv {
  uint8_t tag = 0;
  const uint8_t* data = nullptr;
  size_t size = 0;
};

// Reads one BER element from [p, end); false when it does not fit.
bool ReadTlv(const uint8_t*& p, const uint8_t* end, Tlv& out) {
  // Only single-byte tags are handled. A length below 128 stands alone; 0x8N is followed by N
  // length bytes, with N from 1 to 4, so 82 01 2C means 300. The indefinite form 0x80 is rejected.
  // On success p moves past the content.
  if (end - p < 2) return false;
  out.tag = *p++;
  size_t len = *p++;
  if (len & 0x80) {
    size_t n = len & 0x7F;
    if (n == 0 || n > 4 || size_t(end - p) < n) return false;
    len = 0;
    for (size_t i = 0; i < n; ++i) len = len << 8 | *p++;
  }
  if (len > size_t(end - p)) return false;
  out.data = p;
  out.size = len;
  p += len;
  return true;
}

// Accepts an INTEGER of 1 to 4 bytes and sign-extends it by starting from -1 when the top bit is
// set. For example, FF 38 gives -200.
bool ReadInt(const Tlv& t, long& v) {
  if (t.tag != 0x02 || t.size == 0 || t.size > 4) return false;
  v = (t.data[0] & 0x80) ? -1 : 0;
  for (size_t i = 0; i < t.size; ++i) v = long((unsigned long)v << 8 | t.data[i]);
  return true;
}

// Each subidentifier is base 128, and a set high bit means more bytes follow. The first
// subidentifier packs two arcs as 40*a+b, with a at most 2, so 0x2B (43) becomes "1.3". The bytes
// 95 0B give 21*128+11 = 2699. A last byte with its high bit set is dropped.
std::string OidText(const Tlv& t) {
  std::string s;
  unsigned long sub = 0;
  bool first = true;
  for (size_t i = 0; i < t.size; ++i) {
    sub = sub << 7 | (t.data[i] & 0x7F);
    if (t.data[i] & 0x80) continue;
    if (first) {
      unsigned long a = sub < 80 ? sub / 40 : 2;
      s = std::to_string(a) + "." + std::to_string(sub - 40 * a);
      first = false;
    } else {
      s += "." + std::to_string(sub);
    }
    sub = 0;
  }
  return s;
}

// 0x81 introduces lengths from 128 to 255 and 0x82 larger ones, so 300 is written as 82 01 2C.
void PutLength(Bytes& b, size_t n) {
  if (n < 0x80) {
    b.push_back(uint8_t(n));
  } else if (n < 0x100) {
    b.push_back(0x81);
    b.push_back(uint8_t(n));
  } else {
    b.push_back(0x82);
    b.push_back(uint8_t(n >> 8));
    b.push_back(uint8_t(n));
  }
}

Bytes Wrap(uint8_t tag, const Bytes& content) {
  Bytes b{tag};
  PutLength(b, content.size());
  b.insert(b.end(), content.begin(), content.end());
  return b;
}

// The low 32 bits are written big-endian and redundant sign bytes are then removed. So 5 becomes
// 02 01 05, 200 becomes 02 02 00 C8, and -1 becomes 02 01 FF.
Bytes Int(long v) {
  Bytes content;
  for (int s = 24; s >= 0; s -= 8) content.push_back(uint8_t(v >> s));
  // Drop leading bytes that only repeat the sign.
  while (content.size() > 1 && ((content[0] == 0 && !(content[1] & 0x80)) || (content[0] == 0xFF && (content[1] & 0x80))))
    content.erase(content.begin());
  return Wrap(0x02, content);
}

void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

}  // namespace

std::optional<Bytes> AnswerSnmp(const Bytes& request, const SnmpConfig& config, const PrinterState& state) {
  if (config.mode == SnmpMode::Silent) return std::nullopt;
  const uint8_t* p = request.data();
  const uint8_t* end = p + request.size();
  Tlv message, version, community, pdu;
  // After each container, p and end are narrowed to its contents, so bytes after an element inside
  // it are ignored.
  if (!ReadTlv(p, end, message) || message.tag != 0x30) return std::nullopt;
  p = message.data;
  end = p + message.size;
  long ver = -1;
  if (!ReadTlv(p, end, version) || !ReadInt(version, ver) || ver != 1) return std::nullopt;  // 1 is v2c
  if (!ReadTlv(p, end, community) || community.tag != 0x04) return std::nullopt;
  // The community is compared byte for byte; a mismatch gets no answer.
  if (std::string(reinterpret_cast<const char*>(community.data), community.size) != config.community)
    return std::nullopt;
  if (!ReadTlv(p, end, pdu) || pdu.tag != 0xA0) return std::nullopt;  // GetRequest only
  p = pdu.data;
  end = p + pdu.size;
  Tlv reqId, errStat, errIndex, bindings;
  long id = 0, ignored = 0;
  if (!ReadTlv(p, end, reqId) || !ReadInt(reqId, id)) return std::nullopt;
  if (!ReadTlv(p, end, errStat) || !ReadInt(errStat, ignored)) return std::nullopt;
  if (!ReadTlv(p, end, errIndex) || !ReadInt(errIndex, ignored)) return std::nullopt;
  if (!ReadTlv(p, end, bindings) || bindings.tag != 0x30) return std::nullopt;

  Bytes answerBindings;
  p = bindings.data;
  end = p + bindings.size;
  // Each binding must be a SEQUENCE that starts with an OID. The value the request carries for it
  // is never read.
  while (p < end) {
    Tlv binding, name;
    if (!ReadTlv(p, end, binding) || binding.tag != 0x30) return std::nullopt;
    const uint8_t* q = binding.data;
    if (!ReadTlv(q, binding.data + binding.size, name) || name.tag != 0x06) return std::nullopt;
    std::string oid = OidText(name);
    // A name that matches no row keeps this value, context tag 0x80 with empty content.
    Bytes value{0x80, 0x00};  // noSuchObject
    // In NoSuchObject mode the lookup is skipped. In WrongType mode a matched name gets INTEGER
    // 42, while an unmatched one still gets noSuchObject.
    if (config.mode != SnmpMode::NoSuchObject) {
      for (const auto& row : kObjects) {
        if (oid != row.oid) continue;
        std::string text = row.read(state);
        value = config.mode == SnmpMode::WrongType ? Int(42) : Wrap(0x04, Bytes(text.begin(), text.end()));
      }
    }
    Bytes b = Wrap(0x06, Bytes(name.data, name.data + name.size));
    Append(b, value);
    Append(answerBindings, Wrap(0x30, b));
  }
  // The error status is 5 in ErrorStatus mode and 0 otherwise, and the error index is always 0.
  // The outer message carries version 1, the echoed community and PDU tag 0xA2.
  Bytes pduContent = Int(id);
  Append(pduContent, Int(config.mode == SnmpMode::ErrorStatus ? 5 : 0));
  Append(pduContent, Int(0));
  Append(pduContent, Wrap(0x30, answerBindings));
  Bytes content = Int(1);
  Append(content, Wrap(0x04, Bytes(community.data, community.data + community.size)));
  Append(content, Wrap(0xA2, pduContent));
  return Wrap(0x30, content);
}

}  // namespace ztsim

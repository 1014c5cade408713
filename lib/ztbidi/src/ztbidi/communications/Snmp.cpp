#include "Snmp.h"

#include "SnmpAnswer.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <cstdint>
#include <mutex>

namespace ZtBidi::communications::mac::snmp {

namespace {

constexpr size_t kMaxOidLength = 128;

// net-snmp keeps process-wide state; set up its core once. init_snmp is not
// called: it would read the machine's configuration files and load MIB
// modules, printing a line to standard error for every module it cannot find.
// A GET of a numeric object identifier needs neither, and the library prints
// nothing of its own.
void InitLibrary() {
  static std::once_flag once;
  std::call_once(once, [] {
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, 1);
    netsnmp_session unused;
    snmp_sess_init(&unused);  // the library's own one-time setup, under the once
  });
}

// Dotted decimal ("1.3.6.1..." with an optional leading dot) only: a module
// name would make net-snmp look for MIB files.
bool ParseNumericOid(std::string_view text, oid* out, size_t& length) {
  if (!text.empty() && text.front() == '.') text.remove_prefix(1);
  size_t n = 0;
  while (!text.empty()) {
    if (n == length) return false;
    uint64_t arc = 0;
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
      arc = arc * 10 + uint64_t(text[digits] - '0');
      if (arc > UINT32_MAX) return false;
      ++digits;
    }
    if (digits == 0) return false;
    out[n++] = static_cast<oid>(arc);
    text.remove_prefix(digits);
    if (!text.empty()) {
      if (text.front() != '.' || text.size() == 1) return false;
      text.remove_prefix(1);
    }
  }
  length = n;
  return n >= 2;
}

// "udp:" for IPv4 and names, "udp6:[...]" for a bare IPv6 address.
std::string PeerName(std::string_view host) {
  std::string h(host);
  if (h.find(':') != std::string::npos && h.front() != '[') return "udp6:[" + h + "]";
  if (!h.empty() && h.front() == '[') return "udp6:" + h;
  return "udp:" + h;
}

}  // namespace

std::variant<GetResponse, ErrorCode> Snmp::Get(std::string_view host, std::string_view community,
                                               std::string_view oidText, uint32_t timeoutMs) const {
  InitLibrary();
  std::string peer = PeerName(host);
  std::string communityText(community);
  netsnmp_session settings;
  snmp_sess_init(&settings);
  settings.version = SNMP_VERSION_2c;
  settings.timeout = static_cast<long>(timeoutMs) * 1000;  // the library counts microseconds
  settings.community = reinterpret_cast<u_char*>(communityText.data());
  settings.community_len = communityText.size();
  settings.peername = peer.data();

  void* session = snmp_sess_open(&settings);
  if (!session) return ErrorCode::OsError;

  std::variant<GetResponse, ErrorCode> result = ErrorCode::Unknown;
  oid name[kMaxOidLength];
  size_t nameLength = kMaxOidLength;
  netsnmp_pdu* answer = nullptr;
  if (!ParseNumericOid(oidText, name, nameLength)) {
    result = ErrorCode::InvalidArgument;
  } else if (netsnmp_pdu* request = snmp_pdu_create(SNMP_MSG_GET); !request) {
    result = ErrorCode::OutOfMemory;
  } else if (!snmp_add_null_var(request, name, nameLength)) {
    snmp_free_pdu(request);
    result = ErrorCode::OutOfMemory;
  } else {
    // The request is freed by the library in every case.
    int status = snmp_sess_synch_response(session, request, &answer);
    if (status == STAT_TIMEOUT) {
      result = ErrorCode::Timeout;
    } else if (status != STAT_SUCCESS) {
      result = ErrorCode::OsError;
    } else {
      result = ReadAnswer(answer);
    }
  }
  if (answer) snmp_free_pdu(answer);
  snmp_sess_close(session);
  return result;
}

}  // namespace ZtBidi::communications::mac::snmp

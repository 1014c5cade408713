#include "Snmp.h"

#include "SnmpAnswer.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <mutex>

namespace ZtBidi::communications::mac::snmp {

namespace {

constexpr size_t kMaxOidLength = 128;

// net-snmp keeps process-wide state; set it up once, reading no configuration
// or persistent files of the machine.
void InitLibrary() {
  static std::once_flag once;
  std::call_once(once, [] {
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, 1);
    netsnmp_ds_set_int(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_MIB_WARNINGS, 0);
    netsnmp_set_mib_directory("");
    init_snmp("ztbidi");
  });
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
  std::string oidString(oidText);
  netsnmp_pdu* answer = nullptr;
  if (oidString.empty() || !read_objid(oidString.c_str(), name, &nameLength)) {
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

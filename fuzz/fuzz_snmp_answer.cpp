// SNMP answers to the device-id GET: the datagram decoded by net-snmp, then
// the first variable read as the host reads it, and the model taken from
// the device id it carries.
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "ModelCode.h"
#include "communications/SnmpAnswer.h"

using namespace ZtBidi;
using namespace ZtBidi::communications::mac::snmp;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<u_char> bytes(data, data + size);
    u_char community[256];
    size_t communityLength = sizeof community;
    long version = 0;
    size_t length = bytes.size();
    u_char *pduBytes = snmp_comstr_parse(bytes.data(), &length, community, &communityLength, &version);
    if (!pduBytes)
        return 0;
    netsnmp_pdu *pdu = static_cast<netsnmp_pdu *>(calloc(1, sizeof(netsnmp_pdu)));
    if (!pdu)
        return 0;
    if (snmp_pdu_parse(pdu, pduBytes, &length) == SNMPERR_SUCCESS) {
        auto answer = ReadAnswer(pdu);
        if (const GetResponse *r = std::get_if<GetResponse>(&answer))
            if (const std::string *text = r->value.GetOctetString())
                ModelCodeFromString(GetMDLFromIEEE1284DeviceID(*text));
    }
    snmp_free_pdu(pdu);
    return 0;
}

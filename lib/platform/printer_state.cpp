/*
 * Reads a queue's printer-state-reasons with one Get-Printer-Attributes request to the local
 * scheduler on the default connection.
 */
#include "printer_state.h"

#include <cups/cups.h>

namespace ztplat {

bool GetPrinterStateReasons(const std::string &queueId, std::vector<std::string> &reasons)
{
    // Cleared first, so a failed call never leaves reasons from an earlier one.
    reasons.clear();
    char uri[HTTP_MAX_URI];
    // The queue name goes in as one path segment, its reserved characters coded.
    if (httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                         queueId.c_str()) < HTTP_URI_STATUS_OK)
        return false;
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-state-reasons");
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (!response)
        return false;
    // Only a keyword-valued attribute counts; its null values are skipped.
    ipp_attribute_t *attr = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD);
    if (attr) {
        for (int i = 0, n = ippGetCount(attr); i < n; ++i) {
            const char *r = ippGetString(attr, i, nullptr);
            if (r)
                reasons.emplace_back(r);
        }
    }
    ippDelete(response);
    // A response without the attribute still returns false, with reasons left empty.
    return attr != nullptr;
}

} // namespace ztplat

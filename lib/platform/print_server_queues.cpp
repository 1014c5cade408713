/*
 * Asks the local print server for its printers with one CUPS-Get-Printers request limited to five
 * attributes, then walks the answer group by group: Take fills a PrintQueue from each printer
 * attribute, and Finish stores it and starts the next whenever a group ends.
 */
#include "print_server_queues.h"

#include <cups/cups.h>

#include <cstring>

namespace zt::platform {
namespace {

const char *const kRequested[] = {"printer-name", "printer-info", "printer-make-and-model", "device-uri",
                                  "printer-type"};

void Take(PrintQueue &q, ipp_attribute_t *attr)
{
    const char *name = ippGetName(attr);
    const ipp_tag_t tag = ippGetValueTag(attr);
    // Only printer-type is read from the number-valued attributes.
    if (tag == IPP_TAG_INTEGER || tag == IPP_TAG_ENUM) {
        if (!std::strcmp(name, "printer-type"))
            q.remote = (ippGetInteger(attr, 0) & (CUPS_PRINTER_REMOTE | CUPS_PRINTER_DISCOVERED)) != 0;
        return;
    }
    // ippGetString gives null for values that are not text, which are then skipped.
    const char *text = ippGetString(attr, 0, nullptr);
    if (!text)
        return;
    if (!std::strcmp(name, "printer-name"))
        q.id = text;
    else if (!std::strcmp(name, "printer-info"))
        q.name = text;
    else if (!std::strcmp(name, "printer-make-and-model"))
        q.makeAndModel = text;
    else if (!std::strcmp(name, "device-uri"))
        q.deviceUri = text;
}

void Finish(std::vector<PrintQueue> &out, PrintQueue &q)
{
    // A group without printer-name, such as the operation group ahead of the printers, is dropped;
    // a queue without printer-info shows its id.
    if (!q.id.empty()) {
        if (q.name.empty())
            q.name = q.id;
        out.push_back(std::move(q));
    }
    q = PrintQueue();
}

} // namespace

std::vector<PrintQueue> ListServerPrintQueues()
{
    std::vector<PrintQueue> out;
    ipp_t *request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(sizeof kRequested / sizeof kRequested[0]), nullptr, kRequested);
    // cupsDoRequest takes ownership of the request, so it is not deleted here.
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (!response)
        return out;
    // Each printer is one attribute group; groups are separated by a group change.
    PrintQueue q;
    for (ipp_attribute_t *a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
        if (ippGetGroupTag(a) != IPP_TAG_PRINTER || !ippGetName(a)) {
            Finish(out, q);
            continue;
        }
        Take(q, a);
    }
    // The last printer has no separator after it and is stored here.
    Finish(out, q);
    ippDelete(response);
    return out;
}

} // namespace zt::platform

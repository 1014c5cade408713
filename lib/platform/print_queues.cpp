/*
 * Turns libcups destinations into PrintQueue records and finds one by shown name or id; each field
 * comes from the destination's option text, a missing option reading as empty.
 */
#include "print_queues.h"

#include <cups/cups.h>

#include <cstdlib>

namespace zt::platform {

namespace {
std::string Option(const cups_dest_t &d, const char *key)
{
    const char *v = cupsGetOption(key, d.num_options, d.options);
    return v ? v : "";
}
} // namespace

std::vector<PrintQueue> ListPrintQueues()
{
    cups_dest_t *dests = nullptr;
    int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::vector<PrintQueue> out;
    for (int i = 0; i < n; ++i) {
        const cups_dest_t &d = dests[i];
        if (d.instance)
            continue; // instances share their queue's settings
        PrintQueue q;
        q.id = d.name;
        q.name = Option(d, "printer-info");
        if (q.name.empty())
            q.name = q.id;
        q.deviceUri = Option(d, "device-uri");
        // Presence is tested, not emptiness, so an empty printer-make-and-model does not fall back
        // to ppd.
        if (cupsGetOption("printer-make-and-model", d.num_options, d.options))
            q.makeAndModel = Option(d, "printer-make-and-model");
        else
            q.makeAndModel = Option(d, "ppd");
        // printer-type is a decimal bit mask; the remote or discovered bits mark a queue shared
        // from another host.
        q.remote = (std::strtol(Option(d, "printer-type").c_str(), nullptr, 10) &
                    (CUPS_PRINTER_REMOTE | CUPS_PRINTER_DISCOVERED)) != 0;
        out.push_back(std::move(q));
    }
    cupsFreeDests(n, dests);
    return out;
}

std::optional<PrintQueue> FindPrintQueue(const std::vector<PrintQueue> &queues, std::string_view name)
{
    // Two passes: a shown-name match anywhere beats an earlier id match, so with A (id Office)
    // before B (name Office), "Office" finds B.
    for (const auto &q : queues)
        if (q.name == name)
            return q;
    for (const auto &q : queues)
        if (q.id == name)
            return q;
    return std::nullopt;
}

std::optional<PrintQueue> FindPrintQueue(std::string_view name)
{
    // Lists the queues afresh on each call.
    return FindPrintQueue(ListPrintQueues(), name);
}

} // namespace zt::platform

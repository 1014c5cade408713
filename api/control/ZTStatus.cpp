// Status and identifier export: the status record and ink versions over the
// network control port (queues with a network address) or the communication
// C interface, written through the CSV item tables; identifiers as raw text.
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "Control.h"
#include "NetworkPrinter.h"
#include "OutputFile.h"
#include "StatusItems.h"
#include "ZTControl.h"
#include "ZTQDriver.h"
#include "ZTQPrinter.h"
#include "ZtbidiPrinter.h"

namespace ztctrl {
namespace {

// The status record without its header: the 800-byte reply of row 8 less its 8 header bytes.
constexpr size_t kStatusSize = 792;
// Ink version slots, one for each index 0 to 9 of itemMainteInkVer.
constexpr size_t kInkSlots = 10;
constexpr int kZtq8mBit = 256; // the custom mode is that model's file's, as the installed driver reads it

// One request and its verified reply on a fresh connection.
int Exchange(const char *address, size_t row, std::vector<uint8_t> &reply)
{
    CNetworkPrinter net;
    if (net.Open(address, kControlPort) < 0)
        return -1;
    uint8_t request[12];
    RequestOf(row, request);
    if (net.Send(request, sizeof request) < 0)
        return -2;
    // The buffer is zeroed to the row's full count, 800 for status and 32 for ink versions, before
    // the reply fills it.
    reply.assign(RecvCmdTbl[row].count, 0);
    if (net.ReadVerify(RecvCmdTbl[row].header, 8, reply.data(), uint32_t(reply.size())) < 0)
        return -3;
    return 0;
}

// Raw bytes to a new file or to standard output: 0, -1 when the file cannot be opened, -2 when the
// write, the close or the rename fails.
int WriteDataFile(const char *path, const uint8_t *data, size_t size)
{
    const bool toStdout = path == nullptr || *path == '\0';
    OutputFile out;
    FILE *f = toStdout ? stdout : out.Open(path, false);
    if (f == nullptr)
        return -1;
    int result = std::fwrite(data, 1, size, f) == size ? 0 : -2;
    if (toStdout)
        std::fflush(f);
    else if (!out.Close(result == 0) && result == 0)
        result = -2;
    return result;
}

int WriteNumberFile(const char *path, const std::string &text)
{
    return WriteDataFile(path, reinterpret_cast<const uint8_t *>(text.data()), text.size());
}

bool Given(const char *path)
{
    return path != nullptr && *path != '\0';
}

} // namespace

void AnalyzeInkVersion(std::vector<uint8_t> &inkVersions, const uint8_t *data, size_t size)
{
    // Every slot starts at 0, so a slot the printer does not report reads 0.
    inkVersions.assign(kInkSlots, 0);
    // The data is slot and version pairs: a trailing odd byte is ignored, a slot of 10 or more is
    // skipped, and a repeated slot keeps its last version; bytes 02 05 00 03 set slot 2 to 5 and
    // slot 0 to 3.
    for (size_t i = 0; data != nullptr && i + 2 <= size; i += 2)
        if (data[i] < kInkSlots)
            inkVersions[data[i]] = data[i + 1];
}

// Returns -1 when the printer cannot be opened, -2 when the status fetch fails and -3 when the ink
// fetch fails; each fetched buffer is passed to ztbidi_free_bytes on every path.
int ZTGetStatusUSB(const char *printer, std::vector<uint8_t> &status, std::vector<uint8_t> &inkVersions)
{
    CZtbidiPrinter p;
    if (p.Open(printer) != 0)
        return -1;
    ztbidi_bytes_tag b = ztbidi_fetch_realtime_status_ztq8hv_enhance_raw(p.handle, &p.error);
    if (p.error.code != 0 || b.data == nullptr) {
        ztbidi_free_bytes(b.data);
        return -2;
    }
    // The status takes whatever size the call returned, replacing the 792 zeros the caller set up.
    status.assign(b.data, b.data + b.size);
    ztbidi_free_bytes(b.data);
    b = ztbidi_fetch_ink_versions_raw(p.handle, &p.error);
    if (p.error.code != 0 || b.data == nullptr) {
        ztbidi_free_bytes(b.data);
        return -3;
    }
    AnalyzeInkVersion(inkVersions, b.data, b.size);
    ztbidi_free_bytes(b.data);
    return 0;
}

int ZTGetStatusLAN(const char *address, std::vector<uint8_t> &status, std::vector<uint8_t> &inkVersions)
{
    std::vector<uint8_t> reply;
    // Each Exchange opens its own connection, so the ink request runs on a second connection after
    // the first has closed.
    int r = Exchange(address, kRowStatus, reply);
    if (r < 0)
        return r;
    status.assign(reply.begin() + 8, reply.end());
    r = Exchange(address, kRowInkVersions, reply);
    if (r < 0)
        return r;
    // The 32-byte ink reply leaves 24 bytes, twelve pairs, after its header.
    AnalyzeInkVersion(inkVersions, reply.data() + 8, reply.size() - 8);
    return 0;
}

} // namespace ztctrl

using namespace ztctrl;

ZT_EXPORT int32_t ZTGetStatus(const char *printer, const char *statusPath, const char *optionPath,
                              const char *maintenancePath)
{
    try {
        std::vector<uint8_t> status(kStatusSize, 0), ink(kInkSlots, 0);
        char address[ZTQ_ADDRESS_SIZE] = {};
        // A queue with a network address is asked over the control port; anything else, a null
        // printer included, goes to the communication interface.
        const int r = printer != nullptr && ZTQ_GetPrinterAddress(address, printer)
                          ? ZTGetStatusLAN(HostPart(address).c_str(), status, ink)
                          : ZTGetStatusUSB(printer, status, ink);
        // Fetch results -1, -2 and -3 become -2701, -2702 and -2703.
        if (r < 0)
            return r - 2700;
        if (Given(statusPath) && WriteCsvFile(statusPath, false, status.data(), status.size(), itemStatus) != 0)
            return -2704;
        if (Given(optionPath) && WriteCsvFile(optionPath, false, status.data(), status.size(), itemOption) != 0)
            return -2705;
        // The maintenance file is written new first and the ink versions are then appended to it;
        // in the other order the new write would replace the appended lines.
        if (Given(maintenancePath)) {
            if (WriteCsvFile(maintenancePath, false, status.data(), status.size(), itemMaint) != 0)
                return -2706;
            if (WriteCsvFile(maintenancePath, true, ink.data(), ink.size(), itemMainteInkVer) != 0)
                return -2707;
        }
        return 0;
    } catch (...) {
        return -2701;
    }
}

ZT_EXPORT int32_t ZTGetNumber(const char *printer, const char *digitsPath, const char *serialPath, const char *macPath)
{
    try {
        CZtbidiPrinter p;
        if (p.OpenQueue(printer) != 0)
            return -3201;
        char *json = ztbidi_fetch_identifiers(p.handle, &p.error);
        // The printer is released before parsing, since only the JSON text is still needed.
        p.Close();
        if (p.error.code != 0 || json == nullptr) {
            ztbidi_free_string(json);
            return -3202;
        }
        // Parsing without exceptions gives a discarded value for bad JSON, which is not an object
        // and so returns -3202.
        nlohmann::json ids = nlohmann::json::parse(json, nullptr, false);
        ztbidi_free_string(json);
        if (!ids.is_object())
            return -3202;
        auto member = [&ids](const char *key) {
            auto it = ids.find(key);
            // A missing key or a non-string value gives an empty string, and that still produces
            // an empty file.
            return it != ids.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        const struct {
            const char *path;
            const char *key;
            int32_t code;
        } files[] = {
            {digitsPath, "digits_18_code", -3203},
            {serialPath, "serial_number", -3204},
            {macPath, "mac_address", -3205},
        };
        // Files are written in this order; the first that fails returns its code, and the later
        // ones are not written.
        for (const auto &f : files)
            if (Given(f.path) && WriteNumberFile(f.path, member(f.key)) != 0)
                return f.code;
        return 0;
    } catch (...) {
        return -3202;
    }
}

ZT_EXPORT int32_t ZTGetCustom(void)
{
    return ZTQ_GetCustomMode(kZtq8mBit);
}

ZT_EXPORT void *ZTCheckStatus(void)
{
    return nullptr;
}

// The printer call: every library call of the addon runs under the printer's
// lock, between ztbidi_open_printer and ztbidi_close_printer.
#ifndef ZTBIDI_BINDINGS_PRINTER_CALL_H
#define ZTBIDI_BINDINGS_PRINTER_CALL_H

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "ZtbidiApi.h"

namespace ztbidi_bindings {

// The printer's lock, shared by every call for that exact name (byte for
// byte), whatever class it comes from. Calls wait for each other here.
class PrinterLock {
public:
    explicit PrinterLock(const std::string &printer_name);
    ~PrinterLock();
    PrinterLock(const PrinterLock &) = delete;
    PrinterLock &operator=(const PrinterLock &) = delete;

private:
    std::shared_ptr<std::mutex> lock_;
};

using PrinterOperation = std::function<void(c_api::printer_tag *, c_api::error_record *)>;

// Takes the lock, opens the printer and, when the open succeeded, runs the
// operation and closes the printer. Returns the error record's code. A body
// failure inside still closes an opened printer and releases the lock, so
// one bad call does not leave the printer unusable.
int32_t with_printer(const std::string &printer_name, const PrinterOperation &operation);

// Copies a text that the library returned and hands it back to the library,
// also when the call failed (null). Text that is not UTF-8 fails the body.
std::string take_library_string(const char *text, const c_api::error_record &err, std::string fallback = "");

// The library's EEPROM block record (its fields up to the bytes).
struct EepromBlockRecord {
    uint32_t header0;
    uint32_t header1;
    size_t size;
    uint8_t *data;
};

// Loads an EEPROM block and hands what the load returned, null included, back
// to the library on every way out.
class LoadedBlock {
public:
    LoadedBlock(c_api::printer_tag *handle, uint32_t block, c_api::error_record *err);
    ~LoadedBlock();
    LoadedBlock(const LoadedBlock &) = delete;
    LoadedBlock &operator=(const LoadedBlock &) = delete;
    const uint8_t *data() const { return record_ ? record_->data : nullptr; }
    size_t size() const { return record_ ? record_->size : 0; }
    bool loaded() const { return record_ != nullptr; }

private:
    using Free = void (*)(EepromBlockRecord *);
    Free free_;
    EepromBlockRecord *record_;
};

} // namespace ztbidi_bindings

#endif

/*
 * Serializes library calls per printer name with a process-wide map of shared mutexes.
 * with_printer takes that lock, opens the printer through the bound entries, runs the caller's
 * operation on the handle and error record, and lets a guard close the handle before the lock is
 * released. take_library_string copies text the library returned and hands it back to the
 * library's free function. LoadedBlock pairs an EEPROM block load with its free.
 */
#include "PrinterCall.h"

#include <cstring>
#include <unordered_map>

#include "BodyFailure.h"
#include "Library.h"
#include "Utf8.h"

namespace ztbidi_bindings {
namespace {

// Guards only the map's creation and lookup; the per-printer mutexes are locked after it is
// released, so a wait on one printer does not block lookups for others.
std::mutex printer_locks_lock;
// Created on first use and never freed; no entry is ever erased, so every later call for a name
// gets the same mutex.
std::unordered_map<std::string, std::shared_ptr<std::mutex>> *printer_locks;

std::shared_ptr<std::mutex> share_printer_lock(const std::string &name)
{
    std::lock_guard<std::mutex> hold(printer_locks_lock);
    if (!printer_locks) {
        printer_locks = new std::unordered_map<std::string, std::shared_ptr<std::mutex>>();
    }
    // operator[] inserts an empty pointer for a new name, which is filled next. "P1" twice shares
    // one mutex, while "P1 " gets its own.
    auto &slot = (*printer_locks)[name];
    if (!slot) {
        slot = std::make_shared<std::mutex>();
    }
    return slot;
}

// Closes the handle on every way out of the section.
struct OpenPrinter {
    // Null until the open succeeded, so the destructor closes only an opened handle.
    c_api::close_printer_fn close = nullptr;
    c_api::printer_tag *handle = nullptr;
    ~OpenPrinter()
    {
        if (close) {
            close(handle);
        }
    }
};

} // namespace

PrinterLock::PrinterLock(const std::string &printer_name) : lock_(share_printer_lock(printer_name))
{
    lock_->lock();
}

PrinterLock::~PrinterLock()
{
    lock_->unlock();
}

int32_t with_printer(const std::string &printer_name, const PrinterOperation &operation)
{
    // Taken first, so the NUL check and the open also run under the printer's lock.
    PrinterLock lock(printer_name);
    // The library reads the message pointer as the addon left it; it is ours.
    static const char kEmpty[] = "";
    // Code 0 means success; the function returns whatever code the open or the operation leaves
    // here.
    c_api::error_record err{0, kEmpty};
    // c_str() would end the name at the embedded NUL, and the library would see a shorter name.
    if (std::memchr(printer_name.data(), 0, printer_name.size())) {
        throw body_failure("printer name contains a NUL character");
    }
    auto open = library_function<c_api::open_printer_fn>(kOpenPrinter);
    auto close = library_function<c_api::close_printer_fn>(kClosePrinter);
    OpenPrinter printer;
    // close is still null here, so if the open reports a code the guard does nothing.
    printer.handle = open(printer_name.c_str(), &err);
    if (err.code != 0) {
        return err.code;
    }
    // Set only after success. printer is declared after lock, so it is destroyed first: a throw
    // from operation closes the handle before the mutex unlocks.
    printer.close = close;
    operation(printer.handle, &err);
    return err.code;
}

std::string take_library_string(const char *text, const c_api::error_record &err, std::string fallback)
{
    // The fallback is returned when err reports failure or text is null; text is freed in every
    // case.
    auto free_string = library_function<c_api::free_string_fn>(kFreeString);
    std::string owned = std::move(fallback);
    bool valid = true;
    if (err.code == 0 && text) {
        owned.assign(text);
        valid = zt_addon::is_utf8(owned);
    }
    // The throw waits until after this call, so invalid text is still handed back to the library.
    free_string(text);
    if (!valid) {
        throw body_failure("library text is not valid UTF-8");
    }
    return owned;
}

// free_ is bound before the load so the destructor always has it; record_ may be null, and it is
// passed to free_ anyway.
LoadedBlock::LoadedBlock(c_api::printer_tag *handle, uint32_t block, c_api::error_record *err)
    : free_(bound<Free>("ztbidi_free_eeprom_block_data"))
{
    using Load = EepromBlockRecord *(*)(c_api::printer_tag *, uint32_t, c_api::error_record *);
    record_ = bound<Load>("ztbidi_load_eeprom_block_data")(handle, block, err);
}

LoadedBlock::~LoadedBlock()
{
    free_(record_);
}

} // namespace ztbidi_bindings

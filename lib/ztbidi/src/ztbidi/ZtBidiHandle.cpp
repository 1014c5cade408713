// The handle functions, the free functions, the four queries answered from
// the handle, and the one mapping of failures onto the error record.
#include <chrono>
#include <new>
#include <nlohmann/json.hpp>
#include <system_error>

#include "BidiExchange.h"
#include "Error.h"
#include "ModelCode.h"
#include "ZtBidi.h"
#include "ZtBidiEeprom.h"

namespace ZtBidi::capi {

// Rethrows the exception being handled to sort it by type: bad_alloc becomes 1007, the library's
// Error keeps its own code and message, std::system_error becomes 1010 and anything else -1. With
// no exception in flight, the bare throw would end the program through std::terminate.
void ReportCurrentException(ztbidi_error* err) noexcept {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    SetError(err, 1007, nullptr);
  } catch (const Error& e) {
    SetError(err, e.Code(), e.Message());
  } catch (const std::system_error&) {
    SetError(err, 1010, nullptr);
  } catch (...) {
    SetError(err, -1, "Unexpected exception was thrown");
  }
}

DataCallback WrapCallback(ztbidi_data_callback_t callback, void* context) {
  // A null callback would be called as soon as data arrives.
  Error::VerifyArgument(callback != nullptr);
  // The caller's context pointer is passed back unchanged on every call, and the callback's result
  // is returned to the reader.
  return [callback, context](const uint8_t* data, size_t size) { return callback(context, data, size); };
}

SystemTimePoint TimePointOf(time_t seconds) {
  // Counts from the clock's epoch, scaled into whatever unit SystemTimePoint uses; for example, 60
  // becomes one minute past the epoch.
  return SystemTimePoint(std::chrono::duration_cast<SystemTimePoint::duration>(std::chrono::seconds(seconds)));
}

}  // namespace ZtBidi::capi

using namespace ZtBidi;
using namespace ZtBidi::capi;

namespace {

template <typename MakePrinter>
ztbidi_printer_tag* Open(const char* name, ztbidi_error* err, MakePrinter make) noexcept {
  // A null name is refused with 1000 and "printer_name" before anything is allocated. Otherwise
  // err is cleared first, so a success reports 0.
  if (!name) {
    SetError(err, 1000, "printer_name");
    return nullptr;
  }
  SetError(err, 0, nullptr);
  try {
    // The handle owns the printer and belongs to the caller until ztbidi_close_printer. A throw
    // from make is mapped onto err and null is returned.
    return new ztbidi_printer_tag(make(std::string_view(name)));
  } catch (...) {
    ReportCurrentException(err);
    return nullptr;
  }
}

}  // namespace

ZT_API ztbidi_printer_tag* ztbidi_open_printer(const char* queue_name, ztbidi_error* err) {
  return Open(queue_name, err, [](std::string_view n) { return SystemPrinter::FromName(n); });
}

ZT_API ztbidi_printer_tag* ztbidi_open_network_printer(const char* address, ztbidi_error* err) {
  return Open(address, err, [](std::string_view n) { return SystemPrinter::FromNetworkAddress(n); });
}

ZT_API void ztbidi_close_printer(ztbidi_printer_tag* printer) { delete printer; }

ZT_API char* ztbidi_get_ieee1284_device_id(ztbidi_printer_tag* printer, ztbidi_error* err) {
  return Call<char*>(printer, err, nullptr,
                     [](const Printer& p) { return CopyText(p.CreateConnector()->GetIEEE1284DeviceID()); });
}

ZT_API int ztbidi_get_connection_interface(ztbidi_printer_tag* printer, ztbidi_error* err) {
  return Call(printer, err, 0, [](const Printer& p) {
    // Opens a new connector only to ask its interface: 0 maps to 1, 1 maps to 2 and any other
    // value throws. The failure result 0 therefore matches neither mapped value.
    switch (p.CreateConnector()->Interface()) {
      case 0:
        return 1;
      case 1:
        return 2;
      default:
        throw Error(ErrorCode::UnsupportedPrinter, "Unknown interface");
    }
  });
}

ZT_API bool ztbidi_is_maintenance_mode_acceptable(ztbidi_printer_tag* printer, ztbidi_error* err) {
  return Call(printer, err, false, [](const Printer& p) {
    Bidi(p).ExecuteMaintenanceMode();
    return true;
  });
}

ZT_API char* ztbidi_get_device_info(ztbidi_printer_tag* printer, ztbidi_error* err) {
  return Call<char*>(printer, err, nullptr, [](const Printer& p) {
    return CopyText(detail::JsonText(nlohmann::json(Bidi(p).GetDeviceInfo())));
  });
}

ZT_API void ztbidi_free_string(char* text) { delete[] text; }
ZT_API void ztbidi_free_bytes(uint8_t* data) { delete[] data; }
ZT_API void ztbidi_free_eeprom_block_info(ztbidi_eeprom_block_info_tag* blocks) { delete[] blocks; }
ZT_API void ztbidi_free_eeprom_block_data(ztbidi_eeprom_block_data_tag* block) {
  // Casts back so that the storage member frees the data too; only records from
  // ztbidi_load_eeprom_block_data may be passed here.
  delete static_cast<OwnedEepromBlock*>(block);
}

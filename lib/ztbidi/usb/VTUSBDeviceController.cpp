/*
 * Finds an attached USB printer, takes its printer interface and moves job and status bytes over
 * its bulk pipes. openUSBDevice enumerates devices through the host backend and hands each to
 * dealWithDevice. dealWithDevice filters by vendor and location, opens the device and matches
 * model and serial from GET_DEVICE_ID and the serial string. It then passes each interface's group
 * of alternate settings to dealWithInterface, which claims interface 0 and stores its pipes in
 * m_inf. The search stops as soon as m_inf is set, and settleAlternateSetting then aligns the
 * device's alternate setting with chosenSetting_. The write and collecting-read loops stop early
 * once mCancel is set; openUSBDevice clears it before each search.
 */
#include "VTUSBDeviceController.h"

#include "StringDescriptor.h"

namespace ZtBidi::usb {

using zt::platform::UsbAltSettingInfo;
using zt::platform::UsbDevice;
using zt::platform::UsbDeviceHandle;

namespace {

// dealWithDevice skips devices with this vendor id before opening them.
constexpr uint16_t kAppleVendorId = 0x05AC;
constexpr uint32_t kControlTimeoutMs = 5000;
// Limit of one bulk-in call; the collecting read polls with calls of this length.
constexpr uint32_t kReadLimitMs = 250;
// Counted from the first write attempt; progress made after this point does not extend it.
constexpr uint64_t kWriteRetryMs = 3000;
// Between write attempts that failed at once, so a gone device is not hammered.
constexpr uint64_t kWriteRetryPauseMs = 10;
// Bytes asked for per round of the collecting read, held in a stack buffer.
constexpr uint32_t kCollectChunk = 512;
// With the 250 ms read limit, one polling round can take about 350 ms, so the caller's limits are
// only checked at that granularity.
constexpr uint64_t kCollectPauseMs = 100;

// Splits the id into key:value pairs at ";" and ":", then looks up key. Returns nullopt when there
// is no id or the key is absent.
std::optional<std::string> Field(const std::optional<std::string>& id, const char* key) {
  if (!id) return std::nullopt;
  auto entries = VTUSBController::dictionaryWithString(*id, ";", ":");
  auto it = entries.find(key);
  if (it == entries.end()) return std::nullopt;
  return it->second;
}

// Keeps empty pieces and always returns at least one. For example, "A,B," gives {"A","B",""} and
// "" gives {""}.
std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t at; (at = text.find(',', from)) != std::string::npos; from = at + 1)
    out.push_back(text.substr(from, at - from));
  out.push_back(text.substr(from));
  return out;
}

// Returns a pointer into settings, which is valid only while that vector lives; nullptr when no
// setting has this number.
const UsbAltSettingInfo* FindSetting(const std::vector<UsbAltSettingInfo>& settings, uint8_t alternate) {
  for (const auto& s : settings)
    if (s.alternateSetting == alternate) return &s;
  return nullptr;
}

}  // namespace

VTUSBDeviceController::VTUSBDeviceController(UsbHost host) : VTUSBController(std::move(host)) {}

VTUSBDeviceController::VTUSBDeviceController(UsbHost host, std::optional<std::string> vendorName,
                                             std::optional<std::string> modelName,
                                             std::optional<std::string> serialNumber)
    : VTUSBController(std::move(host)) {
  setVendorName(std::move(vendorName));
  setDeviceName(std::move(modelName));
  setSerialNumber(std::move(serialNumber));
}

// GET_DEVICE_ID: a big-endian length that counts itself, then the id text.
std::optional<std::string> VTUSBDeviceController::requestDeviceID(UsbDeviceHandle& device) {
  uint8_t buffer[256] = {};
  size_t got = 0;
  // 0xA1 is an IN, class, interface request; request 0 is GET_DEVICE_ID with wIndex 0 for
  // interface 0. Any non-zero status gives nullopt.
  if (device.ControlTransfer(0xA1, 0x00, 0, 0, buffer, sizeof buffer, kControlTimeoutMs, &got) != 0)
    return std::nullopt;
  // Fewer than two bytes leave no length field.
  if (got < 2) return std::nullopt;
  // The two length bytes count themselves. For example, 0x00 0x0A followed by 8 text bytes gives
  // end = 10, so bytes 2 to 9 are read. A claimed length beyond what arrived is cut to got.
  size_t end = size_t(buffer[0]) << 8 | buffer[1];
  if (end > got) end = got;
  std::string id;
  // Stops at the first NUL. A length below 3 yields an empty id, not nullopt.
  for (size_t i = 2; i < end && buffer[i] != 0; ++i) id.push_back(char(buffer[i]));
  return id;
}

// Returns nullopt only when the request fails; an id without pairs gives whatever
// dictionaryWithString makes of it.
std::optional<std::map<std::string, std::string>> VTUSBDeviceController::requestDevice(UsbDeviceHandle& device) {
  auto id = requestDeviceID(device);
  if (!id) return std::nullopt;
  return dictionaryWithString(*id, ";", ":");
}

// Each of these helpers sends its own GET_DEVICE_ID request.
std::optional<std::string> VTUSBDeviceController::requestDeviceName(UsbDeviceHandle& device) {
  return Field(requestDeviceID(device), "MDL");
}

std::optional<std::string> VTUSBDeviceController::requestVendorName(UsbDeviceHandle& device) {
  return Field(requestDeviceID(device), "MFG");
}

std::optional<std::vector<std::string>> VTUSBDeviceController::requestDeviceCMD(UsbDeviceHandle& device) {
  // Returns nullopt when the request failed or the id has no CMD key.
  auto cmd = Field(requestDeviceID(device), "CMD");
  if (!cmd) return std::nullopt;
  return SplitCommas(*cmd);
}

std::optional<std::string> VTUSBDeviceController::readSerialNumber(UsbDeviceHandle& device, uint8_t index) {
  // Index 0 names the language table, not a serial number.
  if (index == 0) return std::nullopt;
  char text[256];
  if (GetStringDescriptor(device, index, text, sizeof text, 0) != kIOReturnSuccess) return std::nullopt;
  return std::string(text);
}

// Clears the cancel flag first, so a cancelPipe from an earlier session does not end the new
// session's transfers at once.
IOReturn VTUSBDeviceController::openUSBDevice() {
  clearCancelPipe();
  std::vector<std::shared_ptr<UsbDevice>> devices;
  // Stays -1 when there is no backend, enumeration fails, or no device matched and none was busy.
  IOReturn result = -1;
  if (host_.backend && host_.backend->Enumerate(devices) == zt::platform::kUsbOk) {
    for (const auto& device : devices) {
      if (m_inf) break;
      // A busy device ends the search; devices after it are not tried.
      if (dealWithDevice(device) == kIOReturnExclusiveAccess) {
        result = kIOReturnExclusiveAccess;
        break;
      }
    }
  }
  // Success is decided by m_inf, not by result.
  if (m_inf) {
    setDeviceToValid();
    return kIOReturnSuccess;
  }
  setDeviceToInvalid();
  return result;
}

// Returns 0 both for a skipped device and for one whose interface was taken; the caller tells them
// apart by m_inf.
IOReturn VTUSBDeviceController::dealWithDevice(const std::shared_ptr<UsbDevice>& device) {
  zt::platform::UsbDeviceInfo info;
  if (device->Info(info) != zt::platform::kUsbOk) return 0;
  if (info.vendorId == kAppleVendorId) return 0;
  // A criterion is compared only when it is set.
  if (criteria_.vendorID && *criteria_.vendorID != info.vendorId) return 0;
  if (criteria_.locationID && *criteria_.locationID != info.locationId) return 0;

  // Device requests need the device opened; Linux answers GET_DEVICE_ID even
  // while another program holds the printer interface.
  std::unique_ptr<UsbDeviceHandle> opened;
  int status = device->Open(opened);
  // A busy open is reported so that openUSBDevice stops searching.
  if (status == zt::platform::kUsbBusy) return kIOReturnExclusiveAccess;
  if (status != zt::platform::kUsbOk) return 0;
  // Shared so that m_inf can keep the handle; when no interface is taken, this local holds the
  // only reference.
  std::shared_ptr<UsbDeviceHandle> handle(std::move(opened));

  // A failed request leaves model as nullopt, which never equals a set deviceName criterion.
  std::optional<std::string> id = requestDeviceID(*handle);
  std::optional<std::string> model = Field(id, "MDL");
  if (criteria_.deviceName && model != criteria_.deviceName) return 0;
  // Serial index 0 (no serial string) gives nullopt, so any set serial criterion fails.
  std::optional<std::string> serial = readSerialNumber(*handle, info.serialNumberIndex);
  if (criteria_.serialNumber && serial != criteria_.serialNumber) return 0;

  // Recorded for the caller; matching keeps using the criteria as they were set.
  m_vendorID = info.vendorId;
  // Written before any interface is tried, so a device that matched but had no usable interface 0
  // still leaves its identity here until a later device overwrites it.
  m_productID = info.productId;
  mIEEE1284DeviceID = id;
  mVendorName = Field(id, "MFG");
  mDeviceName = model;
  m_serialNumber = serial;
  if (auto cmd = Field(id, "CMD")) setDeviceCMD(SplitCommas(*cmd));

  std::vector<UsbAltSettingInfo> settings;
  // A device whose interfaces cannot be listed is skipped.
  if (device->Interfaces(settings) != zt::platform::kUsbOk) return 0;
  bool anyBusy = false;
  // Relies on each interface's settings being listed consecutively. For example, interface numbers
  // [0,0,1] form the groups [0,2) and [2,3).
  for (size_t i = 0; i < settings.size() && !m_inf;) {
    // All alternate settings of one interface, as listed together.
    size_t j = i;
    while (j < settings.size() && settings[j].interfaceNumber == settings[i].interfaceNumber) ++j;
    std::vector<UsbAltSettingInfo> one(settings.begin() + long(i), settings.begin() + long(j));
    // Busyness counts only if no interface is taken in the end.
    if (dealWithInterface(handle, one) == kIOReturnExclusiveAccess) anyBusy = true;
    if (m_inf) mIOService = device;
    i = j;
  }
  if (!m_inf) return anyBusy ? kIOReturnExclusiveAccess : 0;
  settleAlternateSetting(chosenSetting_);  // drops the interface when it fails
  return 0;
}

IOReturn VTUSBDeviceController::dealWithInterface(const std::shared_ptr<UsbDeviceHandle>& device,
                                                  const std::vector<UsbAltSettingInfo>& settings) {
  // Only interface 0 is the printer's. Asked before claiming, so the kernel
  // drivers of the device's other functions stay where they are.
  if (settings.empty() || settings.front().interfaceNumber != 0) return 0;
  // A claim held elsewhere is reported as busy.
  int status = device->ClaimInterface(0);
  if (status == zt::platform::kUsbBusy) return kIOReturnExclusiveAccess;
  if (status != zt::platform::kUsbOk) return 0;

  // Prefers alternate setting 0 and falls back to the first one listed.
  const UsbAltSettingInfo* setting = FindSetting(settings, 0);
  if (!setting) setting = &settings.front();
  if (setting->endpoints.empty()) {
    // A printer whose setting 0 has no pipes is used through setting 1.
    const UsbAltSettingInfo* next = FindSetting(settings, 1);
    // Releases the claim on every failure, so the interface is not left claimed for the next
    // device.
    if (!next || next->endpoints.empty() || device->SetAltSetting(0, 1) != zt::platform::kUsbOk) {
      device->ReleaseInterface(0);
      return 0;
    }
    setting = next;
  }
  m_inf = std::make_unique<UsbInterface>(UsbInterface{device, 0, setting->endpoints});
  chosenSetting_ = setting->alternateSetting;
  // The count is clamped to fit a byte; for example, 300 endpoints give 255.
  m_numPipes = uint8_t(setting->endpoints.size() > 255 ? 255 : setting->endpoints.size());
  dealWithPipes();
  return 0;
}

// The interface must be in the setting whose pipes were taken (GET_INTERFACE,
// then SET_INTERFACE); a stalled GET_INTERFACE only clears the pipes.
bool VTUSBDeviceController::settleAlternateSetting(uint8_t chosen) {
  if (!m_inf) return false;
  uint8_t current = 0;
  size_t got = 0;
  // 0x81 is an IN, standard, interface request; 0x0A is GET_INTERFACE and returns one byte. If no
  // byte comes back, current stays 0.
  int status = m_inf->device->ControlTransfer(0x81, 0x0A, 0, 0, &current, 1, kControlTimeoutMs, &got);
  // A stall (kUsbPipe) keeps the interface and only clears the endpoints; returns true.
  if (status == zt::platform::kUsbPipe) {
    clearEndpoints();
    return true;
  }
  if (status != zt::platform::kUsbOk) {
    dropInterface();
    return false;
  }
  // SET_INTERFACE is sent only when the current setting differs from the chosen one.
  if (current != chosen && m_inf->device->SetAltSetting(0, chosen) != zt::platform::kUsbOk) {
    dropInterface();
    return false;
  }
  return true;
}

void VTUSBDeviceController::closeUSBDevice() {
  closePipes();
  setDeviceToInvalid();
}

// *size is the capacity on entry and the bytes received on return.
IOReturn VTUSBDeviceController::readPipeToBuffer(uint8_t* buffer, uint32_t* size) {
  const zt::platform::UsbEndpointInfo* p = pipe(m_bulkPipeIn);
  // With no bulk-in pipe the call reports 0 bytes and success, which the collecting read treats as
  // "no data yet".
  if (!p) {
    *size = 0;
    return kIOReturnSuccess;
  }
  size_t done = 0;
  int status = m_inf->device->BulkTransfer(p->address, buffer, *size, kReadLimitMs, &done);
  *size = uint32_t(done < *size ? done : *size);
  // A failed status can still come with bytes counted in *size.
  return IOReturnFromUsbStatus(status);
}

IOReturn VTUSBDeviceController::writePipeWithBuffer(const uint8_t* buffer, size_t size, double, double) {
  // No printer interface: retrying cannot make one appear.
  if (!pipe(m_bulkPipeOut)) return kIOReturnNotOpen;
  // host_.clock must be set, since it is dereferenced without a check.
  zt::platform::MonotonicClock& clock = *host_.clock;
  uint64_t start = clock.NowMs();
  size_t sent = 0;
  for (;;) {
    // Resume after the bytes already taken: sending them again would
    // duplicate job bytes at the printer.
    size_t written = 0;
    IOReturn result = VTUSBController::writePipeWithBuffer(buffer + sent, size - sent, &written);
    sent += written;
    // Success is returned only once every byte is sent.
    if (result == kIOReturnSuccess && sent >= size) return kIOReturnSuccess;
    // A successful partial write loops again without the deadline check, so a printer that keeps
    // taking bytes can hold the loop past 3 s.
    if (result == kIOReturnSuccess && written > 0) continue;
    // Cancellation is checked only after a failed attempt.
    if (result != kIOReturnSuccess && didCanceled()) return result;
    // For example, attempts failing 3001 ms after start return kIOReturnBadArgument, even if some
    // bytes went through.
    if (clock.NowMs() - start > kWriteRetryMs) return kIOReturnBadArgument;
    // No pause after a transfer timeout, which has already waited, or after a partial write.
    if (result != kIOUSBTransactionTimeout && written == 0) clock.SleepMs(kWriteRetryPauseMs);
  }
}

std::optional<std::vector<uint8_t>> VTUSBDeviceController::readPipeToBuffer(double noDataTimeout,
                                                                            double completionTimeout) {
  zt::platform::MonotonicClock& clock = *host_.clock;
  uint64_t start = clock.NowMs();
  // Limits are in seconds and elapsed time in ms; 2.5 is true once more than 2500 ms have passed.
  auto passed = [&](double seconds) { return double(clock.NowMs() - start) > seconds * 1000.0; };
  std::vector<uint8_t> data;
  uint8_t chunk[kCollectChunk];
  for (;;) {
    // Checked every round before reading.
    if (didCanceled()) return std::nullopt;
    uint32_t n = sizeof chunk;
    IOReturn result = readPipeToBuffer(chunk, &n);
    // A read error returns the bytes gathered so far, or nullopt if none came.
    if (result != kIOReturnSuccess) {
      if (data.empty()) return std::nullopt;
      return data;
    }
    // An empty read after data has arrived ends the response. The no-data limit applies only while
    // nothing has come.
    if (n == 0) {
      if (!data.empty()) return data;
      if (passed(noDataTimeout)) return std::nullopt;
    } else {
      data.insert(data.end(), chunk, chunk + n);
    }
    // Passing the completion limit discards any bytes already gathered and returns nullopt.
    if (passed(completionTimeout)) return std::nullopt;
    clock.SleepMs(kCollectPauseMs);
  }
}

}  // namespace ZtBidi::usb

/*
 * Holds one claimed USB interface. m_inf owns the device handle and the endpoint list, and
 * dealWithPipes turns those endpoints into bulk-in, bulk-out and interrupt-in pipe references that
 * writes and reads use. The criteria setters keep criteria_ and the getter fields in step. Closing
 * clears stalls on both bulk pipes before it releases the interface. openUSBDevice is left to
 * subclasses, and dealWithPipes needs m_inf and m_numPipes set first.
 */
#include "VTUSBController.h"

namespace ZtBidi::usb {

using zt::platform::UsbEndpointInfo;

namespace {
// libusb has one limit per transfer: the completion limit of the pipe calls.
constexpr uint32_t kWriteCompletionMs = 10000;
constexpr uint32_t kReadCompletionMs = 10000;
}  // namespace

VTUSBController::VTUSBController(UsbHost host) : host_(std::move(host)) {}

VTUSBController::~VTUSBController() {
  if (m_inf) closePipes();
}

void VTUSBController::setDeviceName(std::optional<std::string> v) {
  criteria_.deviceName = v;
  mDeviceName = std::move(v);
}
// The chained assignment stores the value both as a criterion and as the field the getter returns.
void VTUSBController::setLocationID(std::optional<uint32_t> v) { criteria_.locationID = m_locationID = v; }
void VTUSBController::setVendorID(std::optional<uint32_t> v) { criteria_.vendorID = m_vendorID = v; }
void VTUSBController::setSerialNumber(std::optional<std::string> v) {
  criteria_.serialNumber = v;
  m_serialNumber = std::move(v);
}

const UsbEndpointInfo* VTUSBController::pipe(uint8_t pipeRef) const {
  // Pipe references start at 1, so 0 means no pipe and always fails. With three endpoints,
  // reference 3 is pipes[2].
  if (!m_inf || pipeRef == 0 || pipeRef > m_inf->pipes.size()) return nullptr;
  return &m_inf->pipes[pipeRef - 1];
}

void VTUSBController::dropInterface() {
  if (m_inf) m_inf->device->ReleaseInterface(m_inf->number);
  m_inf.reset();
  // Zeroed references make every later pipe lookup return null, so writes report kIOReturnNotOpen.
  m_bulkPipeOut = m_bulkPipeIn = m_intPipeIn = m_numPipes = 0;
  m_maxBulkPacketSize = m_maxIntPacketSize = 0;
}

void VTUSBController::dealWithPipes() {
  // The first pipe of each kind is taken and later ones are ignored. m_maxBulkPacketSize ends with
  // the size of whichever bulk pipe came last, and a reference past the endpoint list drops the
  // whole interface.
  for (uint8_t ref = 1; m_inf && ref <= m_numPipes; ++ref) {
    const UsbEndpointInfo* p = pipe(ref);
    if (!p) {
      dropInterface();
      return;
    }
    bool in = (p->address & zt::platform::kUsbEndpointIn) != 0;
    if (p->type == zt::platform::kUsbBulk && in && !m_bulkPipeIn) {
      m_bulkPipeIn = ref;
      m_maxBulkPacketSize = p->maxPacketSize;
    } else if (p->type == zt::platform::kUsbBulk && !in && !m_bulkPipeOut) {
      m_bulkPipeOut = ref;
      m_maxBulkPacketSize = p->maxPacketSize;
    } else if (p->type == zt::platform::kUsbInterrupt && in && !m_intPipeIn) {
      m_intPipeIn = ref;
      m_maxIntPacketSize = p->maxPacketSize;
    }
  }
}

// The backend's clear halt sends the endpoint's CLEAR_FEATURE and resets the
// host side of the pipe in one step.
IOReturn VTUSBController::clearEndpointStall(uint8_t pipeRef) {
  const UsbEndpointInfo* p = pipe(pipeRef);
  if (!p) return kIOReturnBadArgument;
  return IOReturnFromUsbStatus(m_inf->device->ClearHalt(p->address));
}

void VTUSBController::clearEndpoints() {
  if (!m_inf) return;
  // Results are ignored; an unset reference only yields kIOReturnBadArgument.
  clearEndpointStall(m_bulkPipeIn);
  clearEndpointStall(m_bulkPipeOut);
}

void VTUSBController::closePipes() {
  clearEndpoints();
  dropInterface();
}

std::map<std::string, std::string> VTUSBController::dictionaryWithString(const std::string& text,
                                                                         const std::string& separator,
                                                                         const std::string& keyValueSeparator) {
  // An empty separator keeps the text whole. For example, "MFG:A;MDL:B" split on ";" gives "MFG:A"
  // and "MDL:B".
  auto split = [](const std::string& s, const std::string& sep) {
    std::vector<std::string> parts;
    if (sep.empty()) return std::vector<std::string>{s};
    size_t from = 0;
    for (size_t at; (at = s.find(sep, from)) != std::string::npos; from = at + sep.size())
      parts.push_back(s.substr(from, at - from));
    parts.push_back(s.substr(from));
    return parts;
  };
  std::map<std::string, std::string> entries;
  for (const std::string& part : split(text, separator)) {
    std::vector<std::string> pieces = split(part, keyValueSeparator);
    // Parts without the key separator are dropped. A value that contains the separator keeps only
    // its first piece, so "CMD:X:Y" gives CMD = "X", and a repeated key overwrites the earlier
    // one.
    if (pieces.size() >= 2) entries[pieces[0]] = pieces[1];
  }
  return entries;
}

IOReturn VTUSBController::writePipeWithBuffer(const uint8_t* buffer, size_t size, size_t* written) {
  if (written) *written = 0;
  // Without a printer nothing was sent: say so instead of reporting success.
  const UsbEndpointInfo* p = pipe(m_bulkPipeOut);
  if (!p) return kIOReturnNotOpen;
  size_t done = 0;
  int status = m_inf->device->BulkTransfer(p->address, const_cast<uint8_t*>(buffer), size, kWriteCompletionMs, &done);
  // The count is clamped so it never exceeds the bytes asked for.
  if (written) *written = done < size ? done : size;
  return IOReturnFromUsbStatus(status);
}

IOReturn VTUSBController::readPipeToBuffer(uint8_t* buffer, uint32_t* size) {
  const UsbEndpointInfo* p = pipe(m_bulkPipeIn);
  // Without a bulk-in pipe this reports success with 0 bytes, unlike a write, which reports
  // kIOReturnNotOpen.
  if (!p) {
    *size = 0;
    return kIOReturnSuccess;
  }
  size_t done = 0;
  int status = m_inf->device->BulkTransfer(p->address, buffer, *size, kReadCompletionMs, &done);
  *size = uint32_t(done < *size ? done : *size);
  return IOReturnFromUsbStatus(status);
}

}  // namespace ZtBidi::usb

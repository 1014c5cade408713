// The USB device access the printer link needs (standing in for the macOS USB
// device and interface objects): list attached devices, open one, send control
// requests, claim an interface, move bulk data and clear a halted endpoint.
// One interface with a libusb implementation (usb_backend_libusb) and a
// scripted fake for tests (tools/ztusbfake).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace zt::platform {

// Results of the backend, with libusb's values so its codes pass unchanged.
enum UsbStatus : int {
    kUsbOk = 0,
    kUsbIo = -1,
    kUsbInvalidParam = -2,
    kUsbAccess = -3,
    kUsbNoDevice = -4,
    kUsbNotFound = -5,
    kUsbBusy = -6,
    kUsbTimeout = -7,
    kUsbOverflow = -8,
    kUsbPipe = -9, // the endpoint stalled
    kUsbInterrupted = -10,
    kUsbNoMem = -11,
    kUsbNotSupported = -12,
    kUsbOther = -99,
};

// Endpoint transfer types (the low two bits of an endpoint's attributes).
enum UsbTransferType : uint8_t { kUsbControl = 0, kUsbIsochronous = 1, kUsbBulk = 2, kUsbInterrupt = 3 };

constexpr uint8_t kUsbEndpointIn = 0x80;

struct UsbEndpointInfo {
    uint8_t address = 0; // number, with kUsbEndpointIn for an in endpoint
    uint8_t type = kUsbBulk;
    uint16_t maxPacketSize = 0;
};

struct UsbAltSettingInfo {
    uint8_t interfaceNumber = 0;
    uint8_t alternateSetting = 0;
    uint8_t interfaceClass = 0;
    std::vector<UsbEndpointInfo> endpoints;
};

// What the device descriptor and the bus tell without opening the device.
struct UsbDeviceInfo {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    // Bus number in the top byte, then one nibble per hub port, like a location id.
    uint32_t locationId = 0;
    uint8_t serialNumberIndex = 0; // 0: the device has no serial-number string
};

// An opened device. Destroying it releases what it claimed and closes it.
class UsbDeviceHandle {
public:
    virtual ~UsbDeviceHandle() = default;
    // A request on the default pipe; *transferred is the data stage's byte count.
    virtual int ControlTransfer(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, uint8_t *data,
                                uint16_t length, uint32_t timeoutMs, size_t *transferred) = 0;
    // Detaches a kernel driver bound to the interface first; kUsbBusy when
    // another program holds it.
    virtual int ClaimInterface(uint8_t interfaceNumber) = 0;
    // Gives the interface back (and to the kernel driver that was detached).
    virtual int ReleaseInterface(uint8_t interfaceNumber) = 0;
    virtual int SetAltSetting(uint8_t interfaceNumber, uint8_t alternateSetting) = 0;
    // *transferred counts the bytes moved, also when the transfer failed or timed out.
    virtual int BulkTransfer(uint8_t endpoint, uint8_t *data, size_t length, uint32_t timeoutMs,
                             size_t *transferred) = 0;
    // Clears a halt on the device (CLEAR_FEATURE) and resets the host side.
    virtual int ClearHalt(uint8_t endpoint) = 0;
};

// An attached device, not opened.
class UsbDevice {
public:
    virtual ~UsbDevice() = default;
    virtual int Info(UsbDeviceInfo &out) = 0;
    // The alternate settings of every interface of the active configuration.
    virtual int Interfaces(std::vector<UsbAltSettingInfo> &out) = 0;
    virtual int Open(std::unique_ptr<UsbDeviceHandle> &out) = 0;
};

class UsbBackend {
public:
    virtual ~UsbBackend() = default;
    // The attached devices in the bus's order; an empty list is not an error.
    virtual int Enumerate(std::vector<std::shared_ptr<UsbDevice>> &out) = 0;
};

// The libusb backend of this process (one libusb context, made on first use).
std::shared_ptr<UsbBackend> LibusbBackend();

const char *UsbStatusName(int status);

} // namespace zt::platform

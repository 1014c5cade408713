// The USB backend on libusb-1.0.
#include <libusb.h>

#include <climits>

#include "usb_backend.h"

namespace zt::platform {

// Status passes negative libusb codes through unchanged, so each UsbStatus constant must equal its
// libusb counterpart; this check stops the build if the two sets ever drift apart.
static_assert(int(kUsbIo) == int(LIBUSB_ERROR_IO) && int(kUsbInvalidParam) == int(LIBUSB_ERROR_INVALID_PARAM) &&
                  int(kUsbAccess) == int(LIBUSB_ERROR_ACCESS) && int(kUsbNoDevice) == int(LIBUSB_ERROR_NO_DEVICE) &&
                  int(kUsbNotFound) == int(LIBUSB_ERROR_NOT_FOUND) && int(kUsbBusy) == int(LIBUSB_ERROR_BUSY) &&
                  int(kUsbTimeout) == int(LIBUSB_ERROR_TIMEOUT) && int(kUsbOverflow) == int(LIBUSB_ERROR_OVERFLOW) &&
                  int(kUsbPipe) == int(LIBUSB_ERROR_PIPE) && int(kUsbInterrupted) == int(LIBUSB_ERROR_INTERRUPTED) &&
                  int(kUsbNoMem) == int(LIBUSB_ERROR_NO_MEM) &&
                  int(kUsbNotSupported) == int(LIBUSB_ERROR_NOT_SUPPORTED) && int(kUsbOther) == int(LIBUSB_ERROR_OTHER),
              "UsbStatus keeps libusb's values");

namespace {

int Status(int r)
{
    // libusb calls return either a negative error or a count or zero on success, so every
    // non-negative result becomes kUsbOk; a byte count of 5, for example, gives kUsbOk.
    return r < 0 ? r : kUsbOk;
}

class LibusbHandle : public UsbDeviceHandle {
public:
    explicit LibusbHandle(libusb_device_handle *h) : h_(h)
    {
        // A printer interface is usually bound to the kernel's printer driver;
        // it is detached while we hold the interface and given back afterwards.
        libusb_set_auto_detach_kernel_driver(h_, 1);
    }
    ~LibusbHandle() override
    {
        // Only interfaces 0 to 31 are recorded in claimed_, and each one still marked is released
        // before the handle is closed, so the kernel driver detached by the constructor is given
        // back.
        for (int i = 0; i < 32; ++i)
            if (claimed_ & (1u << i))
                libusb_release_interface(h_, i);
        libusb_close(h_);
    }

    int ControlTransfer(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, uint8_t *data,
                        uint16_t length, uint32_t timeoutMs, size_t *transferred) override
    {
        *transferred = 0;
        // On success libusb returns the number of bytes moved, which becomes *transferred; on
        // failure *transferred stays 0.
        int r = libusb_control_transfer(h_, requestType, request, value, index, data, length, timeoutMs);
        if (r < 0)
            return r;
        *transferred = size_t(r);
        return kUsbOk;
    }

    int ClaimInterface(uint8_t n) override
    {
        int r = libusb_claim_interface(h_, n);
        // The bit is set only after a successful claim, so the destructor never releases an
        // interface that was not claimed.
        if (r == 0 && n < 32)
            claimed_ |= 1u << n;
        return Status(r);
    }

    int ReleaseInterface(uint8_t n) override
    {
        // The bit is cleared before the release call, so a failed release is not retried in the
        // destructor.
        if (n < 32)
            claimed_ &= ~(1u << n);
        return Status(libusb_release_interface(h_, n));
    }

    int SetAltSetting(uint8_t n, uint8_t alt) override { return Status(libusb_set_interface_alt_setting(h_, n, alt)); }

    int BulkTransfer(uint8_t endpoint, uint8_t *data, size_t length, uint32_t timeoutMs, size_t *transferred) override
    {
        // Longer buffers go in parts: the caller resumes from *transferred.
        int len = length > size_t(INT_MAX) ? INT_MAX : int(length);
        int done = 0;
        // libusb fills done even when r is an error such as a timeout, so the caller learns how
        // many bytes went through before the failure.
        int r = libusb_bulk_transfer(h_, endpoint, data, len, &done, timeoutMs);
        *transferred = done > 0 ? size_t(done) : 0;
        return Status(r);
    }

    int ClearHalt(uint8_t endpoint) override { return Status(libusb_clear_halt(h_, endpoint)); }

private:
    libusb_device_handle *h_;
    uint32_t claimed_ = 0;
};

class LibusbDevice : public UsbDevice {
public:
    // The extra reference keeps the device alive after Enumerate frees the device list, which also
    // drops the list's own reference.
    explicit LibusbDevice(libusb_device *d) : d_(libusb_ref_device(d)) {}
    ~LibusbDevice() override { libusb_unref_device(d_); }

    int Info(UsbDeviceInfo &out) override
    {
        libusb_device_descriptor desc{};
        int r = libusb_get_device_descriptor(d_, &desc);
        if (r < 0)
            return r;
        out.vendorId = desc.idVendor;
        out.productId = desc.idProduct;
        out.serialNumberIndex = desc.iSerialNumber;
        uint8_t ports[7];
        int depth = libusb_get_port_numbers(d_, ports, sizeof ports);
        // The bus number takes the top byte and each port level takes a 4-bit field below it,
        // keeping only the low four bits of each port and at most six levels. For example, bus 2
        // with ports 1 and 3 gives 0x02000000 | 0x00100000 | 0x00030000 = 0x02130000.
        uint32_t location = uint32_t(libusb_get_bus_number(d_)) << 24;
        for (int i = 0; i < depth && i < 6; ++i)
            location |= uint32_t(ports[i] & 0x0F) << (20 - 4 * i);
        out.locationId = location;
        return kUsbOk;
    }

    int Interfaces(std::vector<UsbAltSettingInfo> &out) override
    {
        out.clear();
        libusb_config_descriptor *config = nullptr;
        int r = libusb_get_active_config_descriptor(d_, &config);
        if (r < 0)
            return r;
        for (int i = 0; i < config->bNumInterfaces; ++i) {
            const libusb_interface &itf = config->interface[i];
            for (int a = 0; a < itf.num_altsetting; ++a) {
                const libusb_interface_descriptor &alt = itf.altsetting[a];
                UsbAltSettingInfo info;
                info.interfaceNumber = alt.bInterfaceNumber;
                info.alternateSetting = alt.bAlternateSetting;
                info.interfaceClass = alt.bInterfaceClass;
                for (int e = 0; e < alt.bNumEndpoints; ++e) {
                    const libusb_endpoint_descriptor &ep = alt.endpoint[e];
                    // Masking bmAttributes with 0x03 keeps only the USB transfer type.
                    info.endpoints.push_back({ep.bEndpointAddress, uint8_t(ep.bmAttributes & 0x03), ep.wMaxPacketSize});
                }
                out.push_back(std::move(info));
            }
        }
        // Every field has been copied into out by this point, so the descriptor can be freed.
        libusb_free_config_descriptor(config);
        return kUsbOk;
    }

    int Open(std::unique_ptr<UsbDeviceHandle> &out) override
    {
        libusb_device_handle *h = nullptr;
        int r = libusb_open(d_, &h);
        if (r < 0)
            return r;
        // The handle from libusb_open is now owned by LibusbHandle, whose destructor closes it.
        out = std::make_unique<LibusbHandle>(h);
        return kUsbOk;
    }

private:
    libusb_device *d_;
};

class Libusb : public UsbBackend {
public:
    Libusb() { initStatus_ = libusb_init(&ctx_); }
    ~Libusb() override
    {
        // libusb_exit runs only if libusb_init succeeded, because ctx_ is not valid otherwise.
        if (initStatus_ == 0)
            libusb_exit(ctx_);
    }

    int Enumerate(std::vector<std::shared_ptr<UsbDevice>> &out) override
    {
        out.clear();
        // A machine without a USB bus (no usbfs) cannot start libusb: report it.
        if (initStatus_ != 0)
            return Status(initStatus_);
        libusb_device **list = nullptr;
        ssize_t n = libusb_get_device_list(ctx_, &list);
        if (n < 0)
            return Status(int(n));
        for (ssize_t i = 0; i < n; ++i)
            out.push_back(std::make_shared<LibusbDevice>(list[i]));
        libusb_free_device_list(list, 1);
        return kUsbOk;
    }

private:
    libusb_context *ctx_ = nullptr;
    int initStatus_ = LIBUSB_ERROR_OTHER;
};

} // namespace

std::shared_ptr<UsbBackend> LibusbBackend()
{
    // The function-local static creates one libusb context per process on the first call; copies
    // of the shared pointer keep it alive.
    static const std::shared_ptr<UsbBackend> backend = std::make_shared<Libusb>();
    return backend;
}

const char *UsbStatusName(int status)
{
    return libusb_error_name(status);
}

} // namespace zt::platform

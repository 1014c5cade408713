// The `IpAddress` host class: the printer's IP address configuration mode,
// and its IPv4 address, subnet mask and default gateway.
#include <cinttypes>
#include <cstdio>
#include <memory>

#include "AsyncMethod.h"
#include "Classes.h"
#include "Convert.h"
#include "Logger.h"
#include "NapiUtil.h"
#include "PrinterCall.h"
#include "StatusCommon.h"
#include "StatusText.h"

namespace ztbidi_bindings {
namespace {

using zt_addon::get_string;

// The EEPROM block of the IP settings.
constexpr unsigned kIpSettingsBlock = 0x8011;
// The library's code for an argument it refuses.
constexpr int32_t kInvalidArgument = 1000;

// Formats a pointer for the debug log as 0x followed by lowercase hex; for example, address 4096
// gives "0x1000". 32 bytes hold any 64-bit value with room to spare.
std::string address_text(const void *p)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(p));
    return text;
}

// Takes printerName and three int16 offsets, loads EEPROM block 0x8011 once, and reads the
// address, mask and gateway at those offsets. Resolves with [code, address, mask, gateway], four
// bytes each.
napi_value fetch_ip_address(napi_env env, napi_callback_info info)
{
    MethodCall call;
    auto self = unwrap<Instance>(env, info, kIpAddressClass, 4, call);
    std::string printer_name;
    int16_t offsets[3] = {0, 0, 0};
    if (!self || !get_string(env, call.args[0], "printerName", printer_name) ||
        !zt_addon::get_int16(env, call.args[1], "ipAddressOffset", offsets[0]) ||
        !zt_addon::get_int16(env, call.args[2], "subnetMaskOffset", offsets[1]) ||
        !zt_addon::get_int16(env, call.args[3], "defaultGatewayOffset", offsets[2])) {
        return nullptr;
    }
    bool debug_log = self->debug_log;
    // The offsets are widened to int32_t and held in an std::array so the async lambda can capture
    // them by value.
    std::array<int32_t, 3> at = {offsets[0], offsets[1], offsets[2]};
    return spawn_async_method(env, call.self, [debug_log, printer_name, at]() -> ResultBuilder {
        // make_shared value-initializes the three entries. They keep those values when the block
        // does not load or the offsets are refused, so the host still gets three four-byte lists
        // next to the code.
        auto values = std::make_shared<std::array<Ipv4Bytes, 3>>();
        int32_t code = with_printer(printer_name, [&](c_api::printer_tag *printer, c_api::error_record *err) {
            LoadedBlock block(printer, kIpSettingsBlock, err);
            // Either a library failure or a block that did not load ends the read here, before any
            // offset is used.
            if (err->code != 0 || !block.loaded()) {
                return;
            }
            zt_addon::log_debug(debug_log, kIpAddressSource, __LINE__,
                                [&] { return "fetch_ip_address data=" + address_text(block.data()); });
            // Offsets are the host's: bytes outside the block are never read.
            std::optional<std::array<Ipv4Bytes, 3>> read = read_ipv4_settings(block.data(), block.size(), at);
            if (read) {
                *values = *read;
            } else {
                // Offsets that read_ipv4_settings refuses are reported as the library's
                // invalid-argument code in the result, not as a rejection.
                err->code = kInvalidArgument;
            }
        });
        zt_addon::log_debug(debug_log, kIpAddressSource, __LINE__, [&] {
            return "fetch_ip_address printer_name=" + printer_name + " error=" + std::to_string(code) +
                   " ip_address=" + byte_list((*values)[0].data(), 4) +
                   " subnet_mask=" + byte_list((*values)[1].data(), 4) +
                   " default_gateway=" + byte_list((*values)[2].data(), 4);
        });
        return [code, values](napi_env env) {
            return array_result(env, {int32_result(env, code), byte_array_result(env, (*values)[0].data(), 4),
                                      byte_array_result(env, (*values)[1].data(), 4),
                                      byte_array_result(env, (*values)[2].data(), 4)});
        };
    });
}

// mode stays 0 unless the fetch reports code 0. The library's value is converted to int32_t for
// the host.
napi_value fetch_ip_assign(napi_env env, napi_callback_info info)
{
    MethodCall call;
    auto self = unwrap<Instance>(env, info, kIpAddressClass, 1, call);
    std::string printer_name;
    if (!self || !get_string(env, call.args[0], "printerName", printer_name)) {
        return nullptr;
    }
    bool debug_log = self->debug_log;
    return spawn_async_method(env, call.self, [debug_log, printer_name]() -> ResultBuilder {
        int32_t mode = 0;
        int32_t code = with_printer(printer_name, [&](c_api::printer_tag *printer, c_api::error_record *err) {
            auto fetch = bound<status_api::fetch_ip_configuration_fn>("ztbidi_fetch_ip_address_configuration");
            int32_t value = int32_t(fetch(printer, err));
            if (err->code == 0) {
                mode = value;
            }
        });
        zt_addon::log_debug(debug_log, kIpAddressSource, __LINE__, [&] {
            return "fetch_ip_assign printer_name=" + printer_name + " error=" + std::to_string(code) +
                   " config=" + std::to_string(mode);
        });
        return [code, mode](napi_env env) {
            return array_result(env, {int32_result(env, code), int32_result(env, mode)});
        };
    });
}

napi_value update_ip_address(napi_env env, napi_callback_info info)
{
    MethodCall call;
    auto self = unwrap<Instance>(env, info, kIpAddressClass, 4, call);
    std::string printer_name;
    std::vector<uint8_t> address, mask, gateway;
    if (!self || !get_string(env, call.args[0], "printerName", printer_name) ||
        !zt_addon::get_byte_array(env, call.args[1], "ipAddress", address) ||
        !zt_addon::get_byte_array(env, call.args[2], "subnetMask", mask) ||
        !zt_addon::get_byte_array(env, call.args[3], "defaultGateway", gateway)) {
        return nullptr;
    }
    bool debug_log = self->debug_log;
    // [=] copies the three vectors into the lambda, so the work never touches the host's arrays.
    return spawn_async_method(env, call.self, [=]() -> ResultBuilder {
        int32_t code = with_printer(printer_name, [&](c_api::printer_tag *printer, c_api::error_record *err) {
            // A short array rejects through body_failure before anything reaches the library. Only
            // the first four bytes of each array are read below.
            if (address.size() < 4 || mask.size() < 4 || gateway.size() < 4) {
                throw body_failure("an IPv4 value needs four bytes");
            }
            ztbidi_ipv4_address_set_tag set;
            for (size_t i = 0; i < 4; ++i) {
                set.ip_address[i] = address[i];
                set.subnet_mask[i] = mask[i];
                set.default_gateway[i] = gateway[i];
            }
            bound<status_api::update_ipv4_fn>("ztbidi_update_ipv4_address")(printer, set, err);
        });
        zt_addon::log_debug(debug_log, kIpAddressSource, __LINE__, [&] {
            return "update_ip_address printer_name=" + printer_name +
                   " ip_address=" + byte_list(address.data(), address.size()) +
                   " subnet_mask=" + byte_list(mask.data(), mask.size()) +
                   " default_gateway=" + byte_list(gateway.data(), gateway.size()) + " error=" + std::to_string(code);
        });
        return [code](napi_env env) { return int32_result(env, code); };
    });
}

// Takes printerName and ipAssign and resolves with the code alone. The host's number is cast
// straight to the library's configuration type, with no range check here.
napi_value update_ip_assign(napi_env env, napi_callback_info info)
{
    MethodCall call;
    auto self = unwrap<Instance>(env, info, kIpAddressClass, 2, call);
    std::string printer_name;
    int32_t ip_assign = 0;
    if (!self || !get_string(env, call.args[0], "printerName", printer_name) ||
        !zt_addon::get_int32(env, call.args[1], "ipAssign", ip_assign)) {
        return nullptr;
    }
    bool debug_log = self->debug_log;
    return spawn_async_method(env, call.self, [debug_log, printer_name, ip_assign]() -> ResultBuilder {
        int32_t code = with_printer(printer_name, [&](c_api::printer_tag *printer, c_api::error_record *err) {
            auto update = bound<status_api::update_ip_configuration_fn>("ztbidi_update_ip_address_configuration");
            update(printer, ztbidi_ip_address_configuration_t(ip_assign), err);
        });
        zt_addon::log_debug(debug_log, kIpAddressSource, __LINE__, [&] {
            return "update_ip_assign printer_name=" + printer_name + " ip_assign=" + std::to_string(ip_assign) +
                   " error=" + std::to_string(code);
        });
        return [code](napi_env env) { return int32_result(env, code); };
    });
}

const MethodDef kMethods[] = {
    {"fetchIpAddress", fetch_ip_address},
    {"fetchIpAssign", fetch_ip_assign},
    {"updateIpAddress", update_ip_address},
    {"updateIpAssign", update_ip_assign},
};

} // namespace

const ClassDef kIpAddressClass = {
    "IpAddress", {0x5a746208, 0x62696e64696e6773}, kMethods, sizeof kMethods / sizeof kMethods[0], make_plain_instance};

} // namespace ztbidi_bindings

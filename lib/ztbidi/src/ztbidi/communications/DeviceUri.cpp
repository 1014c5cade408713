/*
 * Splits a device URI into scheme, location, path and query, and turns those parts into a USB or
 * network connector. Parse cuts from the end inward: first the fragment, then the query, then the
 * "//" authority, and what is left is the path. The helpers then pull a host, a query value or
 * decoded text out of those parts as ConnectorFromDeviceUri needs them.
 */
#include "DeviceUri.h"

#include "Error.h"
#include "NetworkConnector.h"
#include "UsbConnector.h"

namespace ZtBidi::communications {

namespace {
// -1 marks a character that is not a hex digit, which PercentDecode takes as no escape.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

DeviceUri DeviceUri::Parse(std::string_view uri) {
  DeviceUri u;
  size_t colon = uri.find(':');
  size_t firstSlash = uri.find('/');
  // A missing or leading colon, or a slash before the colon, means there is no scheme and every
  // field stays empty; "/dev/x:1" gives an empty DeviceUri.
  if (colon == std::string_view::npos || colon == 0 || (firstSlash != std::string_view::npos && firstSlash < colon))
    return u;
  u.scheme = std::string(uri.substr(0, colon));
  std::string_view rest = uri.substr(colon + 1);
  size_t hash = rest.find('#');
  if (hash != std::string_view::npos) rest = rest.substr(0, hash);
  size_t q = rest.find('?');
  if (q != std::string_view::npos) {
    u.query = std::string(rest.substr(q + 1));
    rest = rest.substr(0, q);
  }
  if (rest.substr(0, 2) == "//") {
    rest = rest.substr(2);
    size_t slash = rest.find('/');
    u.location = std::string(rest.substr(0, slash));
    // With no slash after the authority the path is empty; otherwise rest keeps its leading slash,
    // which is removed below.
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  }
  if (!rest.empty() && rest.front() == '/') rest = rest.substr(1);
  u.path = std::string(rest);
  return u;
}

std::string PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // An escape needs two hex digits after it: "%41" gives 'A', while "%4" at the end or "%zz" is
    // copied as it stands.
    if (text[i] == '%' && i + 2 < text.size() + 0 && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string HostOfLocation(std::string_view location) {
  size_t at = location.rfind('@');
  if (at != std::string_view::npos) location = location.substr(at + 1);
  if (!location.empty() && location.front() == '[') {
    size_t close = location.find(']');
    // "[fe80::1]:631" gives "fe80::1"; without a closing bracket everything after "[" is kept.
    return std::string(location.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
  }
  // A single ":" separates the port; more than one is a bare IPv6 address.
  size_t colon = location.find(':');
  if (colon != std::string_view::npos && location.find(':', colon + 1) == std::string_view::npos)
    location = location.substr(0, colon);
  return std::string(location);
}

std::string QueryValue(std::string_view query, std::string_view key) {
  while (!query.empty()) {
    size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    size_t eq = pair.find('=');
    // Keys are compared after decoding and the first match wins. A pair without "=" is skipped,
    // and a missing key gives an empty string.
    if (eq != std::string_view::npos && PercentDecode(pair.substr(0, eq)) == key)
      return PercentDecode(pair.substr(eq + 1));
    if (amp == std::string_view::npos) break;
    query = query.substr(amp + 1);
  }
  return {};
}

std::unique_ptr<Connector> ConnectorFromDeviceUri(std::string_view uri, const std::string& queueName) {
  DeviceUri u = DeviceUri::Parse(uri);
  // A queue without a usable device URI names no printer this library can reach.
  if (u.scheme.empty()) throw Error::UnsupportedPrinter();
  // Location and path are decoded here; QueryValue decodes the serial.
  if (u.scheme == "usb")
    return std::make_unique<mac::UsbConnector>(PercentDecode(u.location), PercentDecode(u.path),
                                               QueryValue(u.query, "serial"), queueName);
  return std::make_unique<mac::NetworkConnector>(HostOfLocation(u.location), queueName);
}

}  // namespace ZtBidi::communications

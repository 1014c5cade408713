// Printer address: the net location of the queue's device URI.
#include "PrinterQueue.h"

namespace ztq {

std::string AddressOfDeviceUri(const std::string &uri)
{
    size_t colon = uri.find(':');
    if (colon == std::string::npos)
        return std::string();
    if (uri.compare(0, colon, "usb") == 0)
        return std::string();
    if (uri.compare(colon, 3, "://") != 0)
        return std::string();
    size_t start = colon + 3;
    size_t end = uri.find_first_of("/?#", start);
    std::string net = uri.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Credentials are not part of the address.
    size_t at = net.rfind('@');
    if (at != std::string::npos)
        net.erase(0, at + 1);
    // An IPv6 literal that ends the net location loses its brackets; with a
    // port after it, the text stays as it is.
    if (net.size() >= 2 && net.front() == '[' && net.back() == ']')
        net = net.substr(1, net.size() - 2);
    return net;
}

} // namespace ztq

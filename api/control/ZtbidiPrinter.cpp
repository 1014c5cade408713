#include "ZtbidiPrinter.h"

#include "ZTQPrinter.h"

namespace ztctrl {

int CZtbidiPrinter::Open(const char *printer)
{
    Close();
    if (printer == nullptr || !ZTQ_IsOnlineAddress(printer))
        return OpenQueue(printer);
    handle = ztbidi_open_network_printer(printer, &error);
    if (handle == nullptr && error.code == 0)
        error.code = -1;
    return error.code;
}

// The library finds a queue at its first operation; asking for the
// connection finds it now, so an unknown queue fails the open.
int CZtbidiPrinter::OpenQueue(const char *queue)
{
    Close();
    handle = ztbidi_open_printer(queue, &error);
    if (handle != nullptr && ztbidi_get_connection_interface(handle, &error) == 0)
        Close();
    if (handle == nullptr && error.code == 0)
        error.code = -1;
    return error.code;
}

void CZtbidiPrinter::Close()
{
    if (handle != nullptr)
        ztbidi_close_printer(handle);
    handle = nullptr;
}

} // namespace ztctrl

// One printer handle of the communication C interface, closed with its owner.
#ifndef ZT_API_CONTROL_ZTBIDIPRINTER_H
#define ZT_API_CONTROL_ZTBIDIPRINTER_H

#include "ztbidi.h"

namespace ztctrl {

class CZtbidiPrinter {
public:
    CZtbidiPrinter() = default;
    ~CZtbidiPrinter() { Close(); }
    CZtbidiPrinter(const CZtbidiPrinter &) = delete;
    CZtbidiPrinter &operator=(const CZtbidiPrinter &) = delete;

    // A network address that answers an echo request opens by address,
    // anything else as a queue name. The error record's code (0: open).
    int Open(const char *printer);
    // A queue name only.
    int OpenQueue(const char *queue);
    void Close();

    ztbidi_printer_tag *handle = nullptr;
    ztbidi_error error{0, nullptr};
};

} // namespace ztctrl

#endif

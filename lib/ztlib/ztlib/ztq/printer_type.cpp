// Queue type: the model bit from the make-and-model name, the connection bit
// from the queue id and its device address.
#include <cstring>

#include "PrinterQueue.h"

namespace ztq {
namespace {

struct ModelRow {
    ZTQ_PRINTER_TYPE bit;
    const char *makeModel;
};

// Exact, case-sensitive; the first equal row wins.
const ModelRow kModels[] = {
    {ZTQ_TYPE_ZT7, "Vantrel ZT-7"},
    {ZTQ_TYPE_ZTQ2, "Vantrel ZTQ-2"},
    {ZTQ_TYPE_ZTQLUX, "Vantrel ZTQ lux"},
    {ZTQ_TYPE_ZTQ8, "Vantrel ZTQ-8"},
    {ZTQ_TYPE_ZTQ8HV, "Vantrel ZTQ-8 Added Shades QMTV"},
    {ZTQ_TYPE_ZTQ8JN, "Vantrel ZTQ-8 Jet Node"},
    {ZTQ_TYPE_ZTQ950HM, "Vantrel ZTQ950HM"},
    {ZTQ_TYPE_ZTQ260, "Vantrel ZTQ260"},
    {ZTQ_TYPE_ZTQ8M, "Vantrel ZTQ-8m"},
    {ZTQ_TYPE_ZTQ8MHV, "Vantrel ZTQ-8m Added Shades QMTV"},
    {ZTQ_TYPE_ZTQ510, "Vantrel ZTQ510"},
};

const char kFileOutputSuffix[] = "_FileOutput";

} // namespace

ZTQ_PRINTER_TYPE ModelBitOf(const std::string &makeModel)
{
    for (const ModelRow &r : kModels)
        if (makeModel == r.makeModel)
            return r.bit;
    return 0;
}

ZTQ_PRINTER_TYPE GetPrinterType(const zt::platform::PrintQueue &q)
{
    ZTQ_PRINTER_TYPE type = ModelBitOf(q.makeAndModel);
    const size_t n = sizeof kFileOutputSuffix - 1;
    if (q.id.size() >= n && q.id.compare(q.id.size() - n, n, kFileOutputSuffix) == 0)
        type |= ZTQ_TYPE_FILEOUTPUT;
    else if (!PrinterGetAddress(q).empty())
        type |= ZTQ_TYPE_NETWORK;
    else
        type |= ZTQ_TYPE_LOCAL;
    return type;
}

} // namespace ztq

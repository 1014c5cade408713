// Each entry hands its arguments to one function; the JSON forms make the
// option record first (defaults, then every known key of the text).
#include "ZTQ510PrintJob.h"

namespace {

// The record is returned by value, so each JSON entry builds its own copy before handing it on.
_ZTQ510_OPTION FromJson(const char *json)
{
    _ZTQ510_OPTION opt;
    ParseOptionA(&opt, json);
    return opt;
}

} // namespace

int32_t ZTQ510ValidateOptionJson(const char *json)
{
    return ValidateOptionA(json);
}

int32_t ZTQ510CheckOption(int8_t flag, _ZTQ510_OPTION opt)
{
    return ZTQ510_CheckOption(flag, opt);
}

int32_t ZTQ510CheckOptionJson(const char *json, int8_t flag)
{
    // The JSON form takes the text before the flag, the reverse of the plain form's order.
    return ZTQ510_CheckOption(flag, FromJson(json));
}

int32_t ZTQ510OpenPrinter(PRINTJOB_PARAM **job, const char *printer, _ZTQ510_OPTION opt)
{
    return ZTOpenPrinter(job, printer, opt);
}

int32_t ZTQ510OpenPrinterJson(PRINTJOB_PARAM **job, const char *printer, const char *json)
{
    return ZTOpenPrinter(job, printer, FromJson(json));
}

int32_t ZTQ510OpenPrinterFile(PRINTJOB_PARAM **job, FILE *stream, _ZTQ510_OPTION opt)
{
    return ZTOpenPrinterFile(job, stream, opt);
}

int32_t ZTQ510OpenPrinterFileJson(PRINTJOB_PARAM **job, FILE *stream, const char *json)
{
    return ZTOpenPrinterFile(job, stream, FromJson(json));
}

int32_t ZTQ510ClosePrinter(PRINTJOB_PARAM *job)
{
    return ZTClosePrinter(job);
}

int32_t ZTQ510ProcessImage(PRINTJOB_PARAM *job, ZT_BAND_SIZE size, uint8_t *rgb, int32_t firstLine)
{
    return ZTProcessImage(job, size, rgb, firstLine);
}

int32_t ZTQ510ProcessImage_RGBA(PRINTJOB_PARAM *job, ZT_BAND_SIZE size, uint8_t *rgba, int32_t firstLine,
                                uint8_t mapWhite)
{
    // ZTPrintFile passes 0 here because it has already mapped white in the whole picture.
    return ZTProcessImage_RGBA(job, size, rgba, firstLine, mapWhite);
}

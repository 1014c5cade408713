// Each entry passes its arguments unchanged to one function.
#include "ZTQ510Api.h"

void *ZTQ510CheckStatus(void)
{
    return ZTCheckStatus();
}

int32_t ZTQ510CalcOption(int32_t *printTime, int32_t *whiteness, _ZTQ510_OPTION opt)
{
    // ZTCalcOption checks the options with flag 0 and returns a negative check code before writing
    // anything. It then modifies its own copy of the record before computing, and a null pointer
    // skips that figure.
    return ZTCalcOption(printTime, whiteness, opt);
}

// The defaults first, then every known key of the text.
int32_t ZTQ510CalcOptionJson(const char *json, int32_t *printTime, int32_t *whiteness)
{
    // The text comes first here, while the plain form takes the two output pointers first.
    _ZTQ510_OPTION opt;
    ParseOptionA(&opt, json);
    return ZTCalcOption(printTime, whiteness, opt);
}

int32_t ZTQ510GetCustom(void)
{
    return ZTGetCustom();
}

int32_t ZTQ510EnumPrinters(ZT_PRINTER_CALLBACK callback)
{
    // A null callback is accepted: printerProc then answers true for each queue, so the listing
    // runs to its end.
    return ZTEnumPrinters(callback);
}

int32_t ZTQ510PrintFile(const char *printer, ZT_POINT topLeft, ZT_POINT bottomRight, const char *path, uint8_t mapWhite,
                        _ZTQ510_OPTION opt)
{
    return ZTPrintFile(printer, topLeft, bottomRight, path, mapWhite, opt);
}

int32_t ZTQ510PrintData(const char *printer, const char *path, const char *docName)
{
    // The queue's code goes through SendCode. -99 becomes ZT_ERR_OPEN_VIEWER, other negatives drop
    // by 1800 (-5 becomes -1805), and zero or positive codes come back unchanged.
    return ZTPrintData(printer, path, docName);
}

int32_t ZTQ510PrintData_YPL(const char *printer, const char *path, int32_t value)
{
    return ZTPrintData_YPL(printer, path, value);
}

int32_t ZTQ510ExtractData(char *path, EXTRACT_INFO *info, const char *pngPath, int32_t width, int32_t height)
{
    return ZTExtractData(path, info, pngPath, width, height);
}

int32_t ZTQ510PrintTime(const char *path, const char *outPath)
{
    return ZTPrintTime(path, outPath);
}

int32_t ZTQ510StackData(const char *first, const char *second, int32_t pause, const char *output)
{
    return ZTStackData(first, second, pause, output);
}

int32_t ZTQ510MergeData(const char *white, const char *colour, const char *output)
{
    return ZTMergeData(white, colour, output);
}

int32_t ZTQ510SeparateData(const char *input, const char *white, const char *colour)
{
    // The name differs from its target, but the arguments keep the same order.
    return ZTSplitData(input, white, colour);
}

int32_t ZTQ510ModifyDivide2(const char *input, const char *output, uint8_t first, uint8_t second)
{
    return ZTModifyDivide2(input, output, first, second);
}

int32_t ZTQ510PolyEData(const char *input, const char *output, int32_t level)
{
    return ZTPolyEData(input, output, level);
}

int32_t ZTQ510StackData_WKD(const char *first, const char *second, int32_t pause, int32_t level, const char *output)
{
    return ZTStackData_WKD(first, second, pause, level, output);
}

int32_t ZTQ510ReversalData(const char *input, const char *output, int32_t level)
{
    return ZTReversalData(input, output, level);
}

int32_t ZTQ510ControlPrinter(const char *printer, int32_t operation, int32_t value, uint32_t selector)
{
    return ZTControlPrinter(printer, operation, value, selector);
}

int32_t ZTQ510GetStatus(const char *printer, const char *statusPath, const char *optionPath,
                        const char *maintenancePath)
{
    return ZTGetStatus(printer, statusPath, optionPath, maintenancePath);
}

int32_t ZTQ510GetNumber(const char *printer, const char *digitsPath, const char *serialPath, const char *macPath)
{
    return ZTGetNumber(printer, digitsPath, serialPath, macPath);
}

int32_t ZTQ510GetLog(const char *printer, const char *path)
{
    return ZTGetLog(printer, path);
}

int32_t ZTQ510PickLog(const char *logPath, const char *printPath, const char *operationPath,
                      const char *maintenancePath, long from, long to)
{
    return ZTPickLog(logPath, printPath, operationPath, maintenancePath, from, to);
}

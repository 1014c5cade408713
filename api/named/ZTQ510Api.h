/* The print API's functions under the model's name (ZTQ510 and the name
 * without its ZT prefix): each hands its arguments to one function and
 * returns its result. ZTQ510SeparateData is ZTSplitData; ZTQ510CalcOptionJson
 * takes the job options as JSON text. */
#ifndef ZT_API_ZTQ510API_H
#define ZT_API_ZTQ510API_H

#include "ZTControl.h"
#include "ZTImage.h"
#include "ZTXvpApi.h"

ZT_BEGIN_C

ZT_EXPORT void *ZTQ510CheckStatus(void);
/* Null output pointers are allowed; each is simply left unwritten. */
ZT_EXPORT int32_t ZTQ510CalcOption(int32_t *printTime, int32_t *whiteness, _ZTQ510_OPTION opt);
ZT_EXPORT int32_t ZTQ510CalcOptionJson(const char *json, int32_t *printTime, int32_t *whiteness);
ZT_EXPORT int32_t ZTQ510GetCustom(void);
/* Only queues of the file-output, local, network and ZTQ510 types are listed. */
ZT_EXPORT int32_t ZTQ510EnumPrinters(ZT_PRINTER_CALLBACK callback);
/* The picture is read before the printer is opened, so an unreadable file gives ZT_ERR_IMAGE_FILE
   without opening a job. A platen size past the known table opens the job, closes it, and returns
   ZTQ510_ERR_PLATEN. */
ZT_EXPORT int32_t ZTQ510PrintFile(const char *printer, ZT_POINT topLeft, ZT_POINT bottomRight, const char *path,
                                  uint8_t mapWhite, _ZTQ510_OPTION opt);
/* A file-output queue without its viewer gives ZT_ERR_OPEN_VIEWER instead of a shifted code. */
ZT_EXPORT int32_t ZTQ510PrintData(const char *printer, const char *path, const char *docName);
ZT_EXPORT int32_t ZTQ510PrintData_YPL(const char *printer, const char *path, int32_t value);
/* path is not const, unlike the other paths here. */
ZT_EXPORT int32_t ZTQ510ExtractData(char *path, EXTRACT_INFO *info, const char *pngPath, int32_t width, int32_t height);
ZT_EXPORT int32_t ZTQ510PrintTime(const char *path, const char *outPath);
ZT_EXPORT int32_t ZTQ510StackData(const char *first, const char *second, int32_t pause, const char *output);
ZT_EXPORT int32_t ZTQ510MergeData(const char *white, const char *colour, const char *output);
ZT_EXPORT int32_t ZTQ510SeparateData(const char *input, const char *white, const char *colour);
ZT_EXPORT int32_t ZTQ510ModifyDivide2(const char *input, const char *output, uint8_t first, uint8_t second);
ZT_EXPORT int32_t ZTQ510PolyEData(const char *input, const char *output, int32_t level);
ZT_EXPORT int32_t ZTQ510StackData_WKD(const char *first, const char *second, int32_t pause, int32_t level,
                                      const char *output);
ZT_EXPORT int32_t ZTQ510ReversalData(const char *input, const char *output, int32_t level);
ZT_EXPORT int32_t ZTQ510ControlPrinter(const char *printer, int32_t operation, int32_t value, uint32_t selector);
ZT_EXPORT int32_t ZTQ510GetStatus(const char *printer, const char *statusPath, const char *optionPath,
                                  const char *maintenancePath);
ZT_EXPORT int32_t ZTQ510GetNumber(const char *printer, const char *digitsPath, const char *serialPath,
                                  const char *macPath);
ZT_EXPORT int32_t ZTQ510GetLog(const char *printer, const char *path);
ZT_EXPORT int32_t ZTQ510PickLog(const char *logPath, const char *printPath, const char *operationPath,
                                const char *maintenancePath, long from, long to);

ZT_END_C

#endif

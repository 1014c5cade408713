/* The print job functions under the model's name, and their forms that take
 * the job options as JSON text. */
#ifndef ZT_API_ZTQ510_PRINT_JOB_H
#define ZT_API_ZTQ510_PRINT_JOB_H

#include "ZTPrint.h"

ZT_BEGIN_C

ZT_EXPORT int32_t ZTQ510ValidateOptionJson(const char *json);
/* The flag goes first to ZTQ510_CheckOption. ZTCalcOption uses 0 there. */
ZT_EXPORT int32_t ZTQ510CheckOption(int8_t flag, _ZTQ510_OPTION opt);
ZT_EXPORT int32_t ZTQ510CheckOptionJson(const char *json, int8_t flag);
ZT_EXPORT int32_t ZTQ510OpenPrinter(PRINTJOB_PARAM **job, const char *printer, _ZTQ510_OPTION opt);
ZT_EXPORT int32_t ZTQ510OpenPrinterJson(PRINTJOB_PARAM **job, const char *printer, const char *json);
ZT_EXPORT int32_t ZTQ510OpenPrinterFile(PRINTJOB_PARAM **job, FILE *stream, _ZTQ510_OPTION opt);
ZT_EXPORT int32_t ZTQ510OpenPrinterFileJson(PRINTJOB_PARAM **job, FILE *stream, const char *json);
ZT_EXPORT int32_t ZTQ510ClosePrinter(PRINTJOB_PARAM *job);
ZT_EXPORT int32_t ZTQ510ProcessImage(PRINTJOB_PARAM *job, ZT_BAND_SIZE size, uint8_t *rgb, int32_t firstLine);
/* mapWhite applies to the band handed in. ZTPrintFile maps white itself and passes 0. */
ZT_EXPORT int32_t ZTQ510ProcessImage_RGBA(PRINTJOB_PARAM *job, ZT_BAND_SIZE size, uint8_t *rgba, int32_t firstLine,
                                          uint8_t mapWhite);

ZT_END_C

#endif

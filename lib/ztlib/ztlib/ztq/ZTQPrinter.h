/* Printer list of the line: queue type, address and on-line test. */
#ifndef ZTQ_PRINTER_H
#define ZTQ_PRINTER_H

#include <stdbool.h>
#include <stdint.h>

#include "zt_export.h"

/* One model bit (bits 0..10) and one connection bit (bits 29..31). Carried
 * in a 64-bit signed integer, as the driver addon passes it; only the low 32
 * bits are used. */
typedef int64_t ZTQ_PRINTER_TYPE;

#define ZTQ_TYPE_ZT7 0x00000001
#define ZTQ_TYPE_ZTQ2 0x00000002
#define ZTQ_TYPE_ZTQLUX 0x00000004
#define ZTQ_TYPE_ZTQ8 0x00000008
#define ZTQ_TYPE_ZTQ8HV 0x00000010
#define ZTQ_TYPE_ZTQ8JN 0x00000020
#define ZTQ_TYPE_ZTQ950HM 0x00000040
#define ZTQ_TYPE_ZTQ260 0x00000080
#define ZTQ_TYPE_ZTQ8M 0x00000100
#define ZTQ_TYPE_ZTQ8MHV 0x00000200
#define ZTQ_TYPE_ZTQ510 0x00000400
#define ZTQ_TYPE_NETWORK 0x20000000
#define ZTQ_TYPE_LOCAL 0x40000000
#define ZTQ_TYPE_FILEOUTPUT 0x80000000LL

#define ZTQ_TYPE_MODEL_MASK 0x00FFFFFF
#define ZTQ_TYPE_CONNECTION_MASK 0xFF000000LL

/* Room the callers give for a printer address or a queue id, terminator
 * included; longer texts are not copied. */
#define ZTQ_ADDRESS_SIZE 260
#define ZTQ_PID_SIZE 260

/* Called once per listed queue; false stops the listing. `name` is the
 * queue's display name (UTF-8), valid during the call only. */
typedef bool (*ZTQ_ENUM_PRINTER_PROC)(ZTQ_PRINTER_TYPE type, const char *name, void *context);

/* Lists the local queues whose type shares a model bit and a connection bit
 * with `mask`, skipping queues of other hosts and (unless file output) those
 * that do not answer. 0, or -4 when the callback stopped the listing. */
ZT_API int ZTQ_EnumPrinter(ZTQ_PRINTER_TYPE mask, ZTQ_ENUM_PRINTER_PROC proc, void *context);

/* The type of the queue with that display name; 0 when there is none. */
ZT_API ZTQ_PRINTER_TYPE ZTQ_GetPrinterType(const char *name);

/* 1 when the queue exists and has a network address, copied into `dst`
 * (ZTQ_ADDRESS_SIZE bytes) when `dst` is not null; else 0. */
ZT_API int ZTQ_GetPrinterAddress(char *dst, const char *name);

/* 1 when the address (host name or numeric, IPv4 or IPv6) answers one ICMP
 * echo request within a second; else 0. */
ZT_API int ZTQ_IsOnlineAddress(const char *address);

/* Copies the queue id (the print system's queue name) of the queue with that
 * display name into `dst` (ZTQ_PID_SIZE bytes); `dst` is left unchanged when
 * there is no such queue. Returns 0. */
ZT_EXTERN_C int ZTQ_SUB_GetPID(char *dst, const char *name);

#endif

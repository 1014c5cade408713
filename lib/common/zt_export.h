/* Symbol visibility of the product's C interfaces. Everything is built with
 * hidden visibility; only functions marked ZT_EXPORT leave a shared library. */
#ifndef ZT_EXPORT_H
#define ZT_EXPORT_H

#if defined(__GNUC__)
#define ZT_EXPORT __attribute__((visibility("default")))
#else
#define ZT_EXPORT
#endif

#ifdef __cplusplus
#define ZT_EXTERN_C extern "C"
#define ZT_BEGIN_C extern "C" {
#define ZT_END_C }
#else
#define ZT_EXTERN_C
#define ZT_BEGIN_C
#define ZT_END_C
#endif

#define ZT_API ZT_EXTERN_C ZT_EXPORT

#endif

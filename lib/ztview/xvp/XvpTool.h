/* Shared steps of the print-file tools: reading on to a record, copying a
 * graphics, and the checks of a job start. */
#ifndef ZT_XVP_XVPTOOL_H
#define ZT_XVP_XVPTOOL_H

#include <cstdint>

#include "CXvpCmd.h"

namespace xvptool {

/* Read codes of a tool's second input are reported 50 lower. */
inline int64_t Second(int64_t rc)
{
    return rc < 0 ? rc - 50 : rc;
}

/* Job start byte 5 (kind) and byte 6 (class). */
inline bool KindIs(const CXvpCmd &c, uint8_t kind)
{
    return c.HeaderByte(5) == kind;
}
inline bool KindIn10To12(const CXvpCmd &c)
{
    return c.HeaderByte(5) >= 10 && c.HeaderByte(5) <= 12;
}
inline bool ClassP(const CXvpCmd &c)
{
    return c.HeaderByte(6) == 'P';
}

/* Footer length into job-end bytes 12-15. */
inline void SetFooterLength(CXvpCmd &c, uint64_t n)
{
    c.body.SetDWord(12 - 5, uint32_t(n));
}

/* The position of an output, as the tools measure lengths. */
inline int64_t Position(CXvpCmd &c)
{
    return c.file.GetPosition();
}

/* A record's payload length as its header says. */
inline uint32_t Length(const CXvpCmd &c)
{
    return c.head.GetDWord(4);
}

/* Codes of the tools beyond the command layer. */
enum {
    XVT_ERR_LEVEL = -410,      /* a level outside the tool's table */
    XVT_ERR_TOO_MANY = -404,   /* more graphics than the tool's lists hold */
    XVT_ERR_WRITE = -499,      /* an output could not be written */
    XVT_ERR_NO_JOB_END = -249, /* the input ends before its job end */
    XVT_ERR_NO_JOB = -349,     /* no single job start before the graphics */
};

} // namespace xvptool

#endif

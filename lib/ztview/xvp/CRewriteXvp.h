/* Rewriting tools that copy one print file into another with a few
 * settings changed: the mode bytes of a divided job's two graphics, the
 * polyester variant chosen by a level, and the reversal that prints the
 * colour graphics before the white ones. */
#ifndef ZT_XVP_CREWRITEXVP_H
#define ZT_XVP_CREWRITEXVP_H

#include "CXvpCmd.h"

class CRewriteXvp {
public:
    virtual ~CRewriteXvp() = default;
    int Open(const char *input, const char *output);
    /* The same writing to the open, empty file `output` (which stays the caller's). */
    int Open(const char *input, int output);
    void Close();

protected:
    /* Copies commands up to and including the first for which `stop` holds,
     * `change` applied before each is written. Last length, 0 at the end of
     * the file, or a read code. */
    template <typename Stop, typename Change> int64_t CopyUntil(Stop stop, Change change);
    int64_t Finish(int64_t rc);

    CXvpCmd in_, out_;
    int64_t last_ = 0;
    bool ended_ = false;
};

class CModifyDivide2 : public CRewriteXvp {
public:
    int64_t Process(uint8_t first, uint8_t second);
};

class CPolyEXvp : public CRewriteXvp {
public:
    int64_t Process(int level);

private:
    int graphics_ = 0;
};

class CReversalXvp : public CRewriteXvp {
public:
    int64_t Process(int level);

private:
    int graphics_ = 0;
    bool preview_ = false;
};

#endif

/* Stacking: two print jobs joined into one whose graphics print one after
 * the other, the second file's after an optional pause. The _WKD form joins
 * a colour-and-white job of one graphics, marks the layers by a level and
 * averages the white dot counts. */
#ifndef ZT_XVP_CSTACKXVP_H
#define ZT_XVP_CSTACKXVP_H

#include "CCmdInk.h"
#include "CXvpCmd.h"

class CStackXvp {
public:
    virtual ~CStackXvp() = default;
    int Open(const char *first, const char *second, const char *output);
    /* The same writing to the open, empty file `output` (which stays the caller's). */
    int Open(const char *first, const char *second, int output);
    void Close();
    /* Last positive read length, or a negative code. */
    int64_t Process(int pause);

protected:
    int OpenInputs(const char *first, const char *second);
    int64_t Run(int pause);
    int64_t ProcessHeader();
    int64_t ProcessGraphic(int pause);
    int64_t ProcessFooter(int pause);
    /* Copies one graphics of `in` to the output; pause < -1 leaves the
     * graphics start as it is. */
    int64_t CopyGraphic(CXvpCmd &in, bool second, bool *firstStart, int pause);

    bool wkd_ = false;
    int level_ = 0;
    CXvpCmd in1_, in2_, out_;
    uint8_t flags1_ = 0, g1_ = 0, g2_ = 0;
    uint16_t platen1_[2] = {};
    uint8_t ds14_ = 0;
    uint16_t ds23_ = 0;
    int64_t last_ = 0;
};

class CStackXvp_WKD : public CStackXvp {
public:
    CStackXvp_WKD() { wkd_ = true; }
    int64_t Process(int pause, int level);
};

#endif

/* Merging: a white print file and a one-graphics colour file become one
 * colour-and-white job; the white file's last graphics is interleaved line by
 * line with the colour graphics, so each line carries both rasters. */
#ifndef ZT_XVP_CMERGEXVP_H
#define ZT_XVP_CMERGEXVP_H

#include "CCmdInk.h"
#include "CXvpCmd.h"

class CMergeXvp {
public:
    int Open(const char *white, const char *colour, const char *output);
    /* The same writing to the open, empty file `output` (which stays the caller's). */
    int Open(const char *white, const char *colour, int output);
    void Close();
    int64_t Process();

private:
    int OpenInputs(const char *white, const char *colour);
    int64_t ProcessHeader();
    int64_t ProcessGraphic();
    int64_t ProcessFooter();
    /* One step of the interleave for one input; false when it ended. */
    int64_t Step(CXvpCmd &in, bool colour, int64_t *pending, uint8_t *mode);

    CXvpCmd white_, colour_, out_;
    uint16_t platen_[2] = {};
    int n_ = 0;
    int64_t firstLine_ = -1;
    int64_t lastLine_ = -1;
    int outMode_ = -1;
    uint32_t mergedLength_ = 0;
    uint8_t colour10_ = 0, merged13_ = 0;
    CXvpCmd whiteEnd_;
    bool hasWhiteEnd_ = false;
    int64_t last_ = 0;
};

#endif

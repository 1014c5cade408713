/* Splitting, the inverse of merging: one colour-and-white job becomes a
 * white job and a colour job, each with its own line-number, compression,
 * layout and dot-count records. */
#ifndef ZT_XVP_CSPLITXVP_H
#define ZT_XVP_CSPLITXVP_H

#include "CCmdInk.h"
#include "CXvpCmd.h"

class CSplitXvp {
public:
    static constexpr int kMaxGraphics = 32;

    int Open(const char *input, const char *white, const char *colour);
    /* The same writing to the open, empty files `white` and `colour` (which
     * stay the caller's). */
    int Open(const char *input, int white, int colour);
    void Close();
    int64_t Process();

private:
    /* One output's graphics as written. */
    struct Side {
        CXvpCmd *out = nullptr;
        bool open = false;
        int count = 0;
        int64_t start = 0;
        int64_t firstLine = -1, lastLine = -1;
        int mode = -1;
        uint32_t length[kMaxGraphics] = {};
        uint32_t first[kMaxGraphics] = {};
        uint32_t lines[kMaxGraphics] = {};
        int64_t footer = 0;
    };

    int64_t PreProcess();
    int64_t ProcessHeader();
    int64_t ProcessGraphic();
    int64_t ProcessFooter();
    int64_t OpenGraphic(Side &side);
    void Raster(Side &side);
    void Layout(Side &side, bool whiteSide);

    CXvpCmd in_, white_, colour_;
    Side w_, c_;
    int both_ = 0, colourOnly_ = 0;
    uint8_t mode_ = 0, quality_ = 0;
    int graphics_ = 0;
    int inMode_ = 1;
    int64_t line_ = 0;
    int64_t last_ = 0;
};

#endif

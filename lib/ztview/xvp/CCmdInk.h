/* The dot-count record (0x53) of a print file as a table: eight entries of
 * three counts and, in the 136-byte form, the white and colour totals. A job
 * with white carries its white counts in entries 0 to 3 and its colour counts
 * in entries 4 to 7. */
#ifndef ZT_XVP_CCMDINK_H
#define ZT_XVP_CCMDINK_H

#include <cstdint>

#include "CXvpCmd.h"

class CCmdInk {
public:
    struct Entry {
        uint32_t count1 = 0, count2 = 0, count3 = 0;
    };

    /* Reads the record held in cmd (head the record header, body the payload). */
    void GetParam(const CXvpCmd &cmd);
    void AddParam(const CXvpCmd &cmd);
    /* As AddParam, but the white half is averaged by `value` (the white kind). */
    void AddParam_WKD(const CXvpCmd &cmd, int value);
    /* Replace cmd's head and body with the table's record: all of it, only
     * its colour half, only its white half. */
    void SetParam(CXvpCmd &cmd) const { Build(cmd, true, true); }
    void SetColor(CXvpCmd &cmd) const { Build(cmd, false, true); }
    void SetWhite(CXvpCmd &cmd) const { Build(cmd, true, false); }

    uint32_t length = 0;
    Entry entry[8];
    uint32_t colourTotal = 0;
    uint32_t whiteTotal = 0;

private:
    enum class Mode { Get, Add, Average };
    void Take(const CXvpCmd &cmd, Mode mode, int value);
    void Build(CXvpCmd &cmd, bool white, bool colour) const;
};

#endif

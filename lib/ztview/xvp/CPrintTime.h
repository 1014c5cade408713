/* How long a print file takes to print, in whole seconds, from its job start,
 * platen, quality flag and, per graphics, its graphics start and line range. */
#ifndef ZT_XVP_CPRINTTIME_H
#define ZT_XVP_CPRINTTIME_H

#include <cstdint>

#include "CXvpCmd.h"

class CPrintTime {
public:
    /* What decides one graphics' time. */
    struct Graphic {
        uint8_t colour = 0, white = 0, inkCode = 0, passes = 0, mode = 0, pause = 0;
        uint16_t yResolution = 0;
        uint32_t lowLine = 0xFFFFFFFFu, highLine = 0;
    };

    int Open(const char *path) { return cmd_.Open(path, 0); }
    void Close() { cmd_.Close(); }
    /* 0 and *seconds set, or the code of a failed read. */
    int Process(int *seconds);

    int ProcessHeader();
    /* Time of the next graphics, or a read code. */
    int ProcessGraphic_One(double *time, uint8_t *pause);
    int ProcessGraphic(int *seconds);
    void ProcessFooter() {}

    static uint32_t ProcessGraphic_CalcScan(const Graphic &g, uint32_t span, uint8_t qualityFlag);
    static double GraphicTime(const Graphic &g, uint32_t span, uint8_t qualityFlag, int platenInches);

    int graphicsCount = 0;
    int platenInches = 0;
    uint8_t qualityFlag = 0;

private:
    CXvpCmd cmd_;
};

#endif

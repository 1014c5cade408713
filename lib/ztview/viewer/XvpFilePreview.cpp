/* The preview of one layer: its density planes through the colour mixing. */
#include "CXvpFile.h"

bool CXvpFile::ReShow(int entry, bool whiteOnly, uint32_t background)
{
    return false;
}

void CXvpFile::MakeRGBBmp(int size, int planeSet, bool whiteOnly, uint32_t background, bool whiteVariant) {}

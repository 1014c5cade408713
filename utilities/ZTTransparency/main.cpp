// zttransparency [FILE...]: one drop of files. Each picture file becomes
// "FILE_out.png" beside it with its white made transparent. Exit status 0
// when every file was converted, 1 when one failed, 2 when nothing was a
// picture file. Without files, on a display, it opens the drop window
// instead and ends with 0 when the window is closed.
#include <cstdio>
#include <string>
#include <vector>

#include "DropController.h"
#ifdef ZTT_DROP_WINDOW
#include "DropWindow.h"
#endif

int main(int argc, char **argv)
{
    if (argc < 2) {
#ifdef ZTT_DROP_WINDOW
        if (ztt::displayNamed())
            return ztt::runDropWindow(&argc, &argv);
#endif
        std::fprintf(stderr, "usage: zttransparency FILE...\n");
        return 2;
    }
    const std::vector<std::string> paths(argv + 1, argv + argc);
    if (ztt::draggingEntered(paths) == ztt::DragOperationNone) {
        std::fprintf(stderr, "zttransparency: no PNG, JPEG, BMP or GIF file given\n");
        return 2;
    }
    std::vector<ztt::DropResult> results;
    ztt::performDragOperation(paths, &results);
    return ztt::reportFailures(results) ? 0 : 1;
}

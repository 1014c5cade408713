// zttransparency FILE...: one drop of files. Each picture file becomes
// "FILE_out.png" beside it with its white made transparent. Exit status 0
// when every file was converted, 1 when one failed, 2 when nothing was a
// picture file.
#include <cstdio>
#include <string>
#include <vector>

#include "DropController.h"

int main(int argc, char **argv)
{
    if (argc < 2) {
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
    int status = 0;
    for (const ztt::DropResult &r : results) {
        if (r.error.status == ztt::ImageStatus::Ok)
            continue;
        status = 1;
        const char *what = ztt::ImageStatusText(r.error.status);
        if (r.error.detail.empty())
            std::fprintf(stderr, "zttransparency: %s: %s\n", r.path.c_str(), what);
        else
            std::fprintf(stderr, "zttransparency: %s: %s (%s)\n", r.path.c_str(), what, r.error.detail.c_str());
    }
    return status;
}

/* The tool's drop target: one drop of files, from the window or from one
 * command line. It accepts a drop holding at least one picture file and converts
 * every file of it, in order, into "<path>_out.png" beside it. */
#ifndef ZTT_DROP_CONTROLLER_H
#define ZTT_DROP_CONTROLLER_H

#include <string>
#include <vector>

#include "ImageData.h"

namespace ztt {

enum DragOperation { DragOperationNone = 0, DragOperationCopy = 1 };

/* The path's extension is png, jpg, jpeg, bmp or gif, in any case. */
bool extensionMatches(const std::string &path);

/* The output beside the input: its path with "_out.png" added. A path longer
 * than 246 UTF-16 units has its file name cut (never its folder) to keep the
 * whole within 246 when the folder allows, and every name within the file
 * system's 255 bytes; a cut never splits a character. */
std::string outputName(const std::string &path);

/* Copy when at least one path is a picture file, else none. */
DragOperation draggingEntered(const std::vector<std::string> &paths);

/* Converts one file by its extension: ".png" and ".jpg" through their own
 * readers, everything else through the bitmap route. */
bool convertImageFile(const std::string &path, const std::string &output, ImageError *err);

struct DropResult {
    std::string path;
    std::string output;
    ImageError error; // status Ok when the output was written
};

/* Every path of the drop in order; one result each. */
bool performDragOperation(const std::vector<std::string> &paths, std::vector<DropResult> *results);

/* One line on standard error for each file of the drop that failed; true
 * when none failed. */
bool reportFailures(const std::vector<DropResult> &results);

} // namespace ztt

#endif

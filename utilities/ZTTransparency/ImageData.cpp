/*
 * Turns each ImageStatus into the short text used in messages.
 */
#include "ImageData.h"

namespace ztt {

const char *ImageStatusText(ImageStatus status)
{
    switch (status) {
    case ImageStatus::Ok:
        return "converted";
    case ImageStatus::OpenFailed:
        return "cannot be opened";
    case ImageStatus::NotImage:
        return "not a PNG, JPEG, GIF or BMP image";
    case ImageStatus::Unsupported:
        return "a kind of image this tool cannot convert";
    case ImageStatus::Damaged:
        return "damaged image";
    case ImageStatus::TooLarge:
        return "image too large";
    case ImageStatus::NoMemory:
        return "not enough memory";
    case ImageStatus::WriteFailed:
        return "output cannot be written";
    case ImageStatus::SameFile:
        return "the output name is the file itself";
    }
    // This is reached only by a value outside the enumerators, such as one cast from an integer.
    return "error";
}

} // namespace ztt

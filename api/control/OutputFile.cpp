#include "OutputFile.h"

namespace ztctrl {

namespace {
constexpr mode_t kMode = 0644; // a new file's, less the file-mode mask; a replaced file keeps its own, never wider
}

FILE *OutputFile::Open(const char *path, bool append)
{
    Close(false);
    if (append)
        return appended_ = ztfile::OpenOwnAppend(path, kMode);
    return fresh_.Open(path, kMode) ? fresh_.Stream() : nullptr;
}

bool OutputFile::Close(bool keep)
{
    if (appended_ != nullptr) {
        const bool ok = std::fflush(appended_) == 0 && !std::ferror(appended_);
        const bool closed = std::fclose(appended_) == 0;
        appended_ = nullptr;
        return ok && closed;
    }
    if (!fresh_.IsOpen())
        return false;
    if (keep)
        return fresh_.Commit();
    fresh_.Discard();
    return false;
}

} // namespace ztctrl

#include "OutputFile.h"

namespace ztctrl {

namespace {
constexpr mode_t kMode = 0644; // the file-mode mask does not narrow what other readers need
}

FILE *OutputFile::Open(const char *path, bool append)
{
    Close(false);
    if (append)
        return appended_ = ztfile::OpenOwnAppend(path, kMode, true);
    return fresh_.Open(path, kMode, true) ? fresh_.Stream() : nullptr;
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

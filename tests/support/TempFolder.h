// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes. path() is empty when it could not be made.
#ifndef ZT_TESTS_SUPPORT_TEMP_FOLDER_H
#define ZT_TESTS_SUPPORT_TEMP_FOLDER_H

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace zttest {

class TempFolder {
public:
    // `prefix` names the folder in listings; a nonzero `mode` is set on it
    // (01777 for a sticky folder of everyone's, like /tmp).
    explicit TempFolder(const char *prefix, mode_t mode = 0)
    {
        std::string t = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (::mkdtemp(t.data()) == nullptr)
            return;
        path_ = t;
        if (mode != 0 && ::chmod(t.c_str(), mode) != 0)
            Remove();
    }
    ~TempFolder() { Remove(); }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    const std::string &path() const { return path_; }
    std::string operator/(const std::string &name) const { return path_ + "/" + name; }

private:
    void Remove()
    {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
        path_.clear();
    }

    std::string path_;
};

} // namespace zttest

#endif

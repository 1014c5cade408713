// Sets TZ for the scope of a test.
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

class ScopedTimeZone {
 public:
  // Saves any TZ value, sets the new one and calls tzset so local-time conversions use it; the
  // destructor restores or unsets TZ the same way.
  explicit ScopedTimeZone(const char* tz) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (had_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

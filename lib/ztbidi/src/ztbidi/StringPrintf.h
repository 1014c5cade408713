// printf into a std::string, for the fixed text forms of printer values.
#pragma once

#include <string>

namespace ZtBidi {

std::string string_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace ZtBidi

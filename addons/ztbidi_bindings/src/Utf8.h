#ifndef ZTBIDI_BINDINGS_UTF8_H
#define ZTBIDI_BINDINGS_UTF8_H

#include <string>

namespace ztbidi_bindings {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_utf8(const std::string &text);

} // namespace ztbidi_bindings

#endif

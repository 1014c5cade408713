// An unrecoverable failure inside a method body on a worker thread: the
// promise is rejected with `message` and status "GenericFailure".
#ifndef ZTBIDI_BINDINGS_BODY_FAILURE_H
#define ZTBIDI_BINDINGS_BODY_FAILURE_H

#include <string>

namespace ztbidi_bindings {

constexpr const char *kPanicText = "Panic in async function";
constexpr const char *kPoisonedText = "Once instance has previously been poisoned";

struct BodyFailure {
    std::string message; // what the host's promise is rejected with
    std::string detail;  // what went wrong, for the process's error output
};

// A failure whose text is made at run time: the host sees the fixed panic text.
inline BodyFailure body_failure(std::string detail)
{
    return BodyFailure{kPanicText, std::move(detail)};
}

} // namespace ztbidi_bindings

#endif

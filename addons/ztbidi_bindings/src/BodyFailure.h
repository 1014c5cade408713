// An unrecoverable failure inside a method body on a worker thread: the
// promise is rejected with its message and status "GenericFailure".
#ifndef ZTBIDI_BINDINGS_BODY_FAILURE_H
#define ZTBIDI_BINDINGS_BODY_FAILURE_H

#include "AsyncCall.h"

namespace ztbidi_bindings {

using zt_addon::body_failure;
using zt_addon::BodyFailure;
using zt_addon::kPanicText;
using zt_addon::kPoisonedText;

} // namespace ztbidi_bindings

#endif

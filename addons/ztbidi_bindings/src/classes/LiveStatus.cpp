// The `LiveStatus` host class. Its methods are added to the method table below.
#include "Classes.h"

namespace ztbidi_bindings {

const ClassDef kLiveStatusClass = {"LiveStatus",        {0x5a746209, 0x62696e64696e6773}, nullptr, 0,
                                   make_plain_instance, finalize_plain_instance};

} // namespace ztbidi_bindings

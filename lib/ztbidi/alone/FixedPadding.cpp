// The library the addon carries pads every request job as for model code 0
// and never asks the printer or its queue which model it is. This definition
// takes the place of the one in the communication library (marked weak there).
#include "Ztq2Job.h"

namespace ZtBidi {

ModelCode ModelCodeForPadding(std::unique_ptr<communications::Connector>&) { return ModelCode::Unknown; }

}  // namespace ZtBidi

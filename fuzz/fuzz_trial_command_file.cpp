// Trial-command files: lines of hexadecimal byte tokens that become the
// payload of a command the library does not know, framed as a request job.
#include <cstdint>
#include <stdexcept>

#include "FuzzFile.h"
#include "ModelCode.h"
#include "commands/TrialCommandJob.h"

using namespace ZtBidi;
using namespace ZtBidi::commands;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzFile file(data, size);
    const bool maintenance = size & 1;
    TryNewCommand command(0x1234, maintenance, !maintenance, file.path());
    command.CreateRequest(7).Serialize(ModelCode::ZTQ510);
    return 0;
}

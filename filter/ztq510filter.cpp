// ztq510filter: the CUPS filter of the driver's queues.
#include "FilterMain.h"

int main(int argc, char **argv)
{
    return ztfilter::ExitStatus(ztfilter::Run(argc, argv));
}

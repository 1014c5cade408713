// The print operation of a spool job: a print-system job on the chosen queue
// that carries the job's settings and the spool band file's number; the
// queue's filter then prints the spool band file.
#include <algorithm>
#include <cstring>
#include <string>

#include "PrintJob.h"
#include "PrintKeys.h"
#include "PrintOperations.h"
#include "print_operation.h"
#include "print_server_queues.h"
#include "process_list.h"

namespace {

std::string Text(const char *field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

} // namespace

pid_t ztapi::GetProcessID(const char *name)
{
    pid_t pid = -1;
    bool listed = false;
    if (!name || !ztplat::FindProcessByName(name, &pid, &listed) || !listed)
        return -1;
    return pid;
}

ztapi::PrintTicket ztapi::StartPrintDriver(const char *printer, int32_t jobNumber, const _ZTQ510_OPTION &opt)
{
    try {
        std::string name = printer ? printer : "";
        return SubmitPrintOperation([name, jobNumber, opt](const StillWanted &wanted) {
            return RunPrintDriver(name.c_str(), jobNumber, opt, wanted);
        });
    } catch (...) {
        return nullptr; // out of memory: the close reports the job as not handed over
    }
}

bool ztapi::RunPrintDriver(const char *printer, int32_t jobNumber, const _ZTQ510_OPTION &opt, const StillWanted &wanted)
{
    if (!printer)
        return false;
    try {
        const auto queues = zt::platform::ListServerPrintQueues();
        const auto queue = zt::platform::FindPrintQueue(queues, printer);
        if (!queue)
            return false;
        ztplat::PrintSettings settings;
        settings.emplace_back("copies", std::to_string(opt.uiCopies));
        for (auto &s : SpoolPrintSettings(opt, jobNumber))
            settings.push_back(std::move(s));
        return ztplat::RunSettingsJob(queue->id, Text(opt.szJobName, sizeof opt.szJobName), settings, wanted) > 0;
    } catch (...) {
        return false;
    }
}

void PrintDriver(const char *printer, int32_t jobNumber, _ZTQ510_OPTION opt)
{
    ztapi::StartPrintDriver(printer, jobNumber, opt);
}

void PrintDriverSub(const char *printer, int32_t jobNumber, _ZTQ510_OPTION opt)
{
    ztapi::RunPrintDriver(printer, jobNumber, opt);
}

void FixJobName(_ZTQ510_OPTION *opt)
{
    if (!opt)
        return;
    std::string name = Text(opt->szJobName, sizeof opt->szJobName);
    // The last path component: trailing slashes do not count, "/" stays.
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos && name.size() > 1)
        name.erase(0, slash + 1);
    std::memset(opt->szJobName, 0, sizeof opt->szJobName);
    std::memcpy(opt->szJobName, name.data(), std::min(name.size(), sizeof opt->szJobName - 1));
}

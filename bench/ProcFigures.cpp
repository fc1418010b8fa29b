#include "bench/ProcFigures.h"

#include <filesystem>
#include <fstream>
#include <string>

long ResidentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

long long CpuNanoseconds(pid_t pid)
{
    // schedstat counts in nanoseconds, where stat's utime/stime count in 10 ms ticks.
    long long total = 0;
    bool any = false;
    std::error_code ec;
    for (auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "schedstat");
        long long ns = 0;
        if (in >> ns) {
            total += ns;
            any = true;
        }
    }
    return any ? total : -1;
}

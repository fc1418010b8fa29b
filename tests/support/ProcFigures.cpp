#include "support/ProcFigures.h"

#include <filesystem>
#include <fstream>
#include <set>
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

Descriptors OpenDescriptors(pid_t pid)
{
    Descriptors d;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        ++d.total;
        std::error_code lec;
        if (std::filesystem::read_symlink(it->path(), lec).string() == "anon_inode:[eventfd]")
            ++d.eventfds;
    }
    return ec ? Descriptors {} : d;
}

int LowestFreeDescriptor(pid_t pid)
{
    std::set<int> used;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        used.insert(std::stoi(it->path().filename().string()));
    int fd = 0;
    while (used.count(fd))
        ++fd;
    return fd;
}

int Threads(pid_t pid)
{
    std::error_code ec;
    int n = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        ++n;
    return ec ? 0 : n;
}

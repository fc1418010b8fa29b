// Benchmarks of the built program. They print figures and never fail on a time.
#include "bench/KeepAliveBench.h"
#include "bench/LogBench.h"
#include "bench/WireBench.h"

#include <csignal>
#include <cstdio>
#include <cstring>

#include <unistd.h>

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    bool wire = true;
    bool log = true;
    bool tripsOnly = false;
    bool keepAliveOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-wire") == 0)
            wire = false;
        if (std::strcmp(argv[i], "--no-log") == 0)
            log = false;
        // Only the program's round trips beside the floor's, for a quick look.
        if (std::strcmp(argv[i], "--trips") == 0)
            tripsOnly = true;
        // Only the keep-alive's timing.
        if (std::strcmp(argv[i], "--keepalive") == 0)
            keepAliveOnly = true;
    }
    if (keepAliveOnly) {
        RunKeepAliveBenchAlone();
        ::_exit(0);
    }
    // The wire figures first: they fork, which is best done before this process has a GUI.
    if (wire)
        RunWireBench(tripsOnly);
    if (log)
        RunLogBench(argc, argv);
    std::fflush(stdout);
    // The in-process program's objects need no orderly teardown for a benchmark.
    ::_exit(0);
}

// Benchmarks of the built program. They print figures and never fail on a time.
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
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-wire") == 0)
            wire = false;
        if (std::strcmp(argv[i], "--no-log") == 0)
            log = false;
    }
    // The wire figures first: they fork, which is best done before this process has a GUI.
    if (wire)
        RunWireBench();
    if (log)
        RunLogBench(argc, argv);
    std::fflush(stdout);
    // The in-process program's objects need no orderly teardown for a benchmark.
    ::_exit(0);
}

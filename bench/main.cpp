// Benchmarks of the built program. They print figures and never fail on a time.
#include "bench/WireBench.h"

#include <csignal>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    bool wire = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-wire") == 0)
            wire = false;
    }
    if (wire)
        RunWireBench();
    return 0;
}

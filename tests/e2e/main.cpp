// End-to-end tests of the built program: real process, real TCP on loopback.
#include "support/Process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    // A peer that vanishes must fail a test, not kill the runner.
    std::signal(SIGPIPE, SIG_IGN);
    ::testing::InitGoogleTest(&argc, argv);
    auto bin = wire::KestroProcess::BinaryPath();
    if (!std::filesystem::exists(bin)) {
        std::fprintf(stderr, "no program to test at %s (set KESTRO_BIN)\n", bin.c_str());
        return 1;
    }
    return RUN_ALL_TESTS();
}

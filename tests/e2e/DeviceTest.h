// A fixture that starts the built program, waits for it to listen and connects one client.
#pragma once

#include "support/CommandModel.h"
#include "support/Frame.h"
#include "support/Process.h"
#include "support/WireClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

using namespace std::chrono_literals;

class DeviceTest : public ::testing::Test {
public:
    // Starts the program and waits until it listens; returns false with the reason recorded.
    static ::testing::AssertionResult StartAndListen(wire::KestroProcess& app);
    // Waits until the started program's dialog is listed in its window list (the info file is
    // written last) and its count of descriptors has stayed put, so that a test can take its limit.
    static ::testing::AssertionResult WaitListedAndSteady(wire::KestroProcess& app);
    // The paths under dir whose names end in extension, at any depth.
    static std::vector<std::string> FilesUnder(const std::string& dir, const char* extension);

protected:
    void SetUp() override;
    void TearDown() override;

    // Sends `sent` as one write and reads exactly `expected` back. A keep-alive that went out just
    // before the answer is legal and skipped. An empty `expected` means: nothing back, which is
    // checked once the program has taken the bytes and `silence` has passed.
    ::testing::AssertionResult Exchange(
        std::string_view sent, std::string_view expected, std::chrono::milliseconds silence = 300ms);

    // Nothing but keep-alives arrive for `period`.
    ::testing::AssertionResult NothingButKeepAlives(std::chrono::milliseconds period);

    wire::KestroProcess m_app;
    wire::WireClient m_client;
};

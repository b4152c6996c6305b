#pragma once

// kpm-devsim as the interface of a running instance: the message loop runs
// while its output is awaited, so the instance goes on handling what the
// interface reports.
#include "DevsimRun.h"
#include "ProcessorTestSupport.h"

#include <chrono>
#include <string>

class PumpedDevsim : public DevsimRun
{
public:
    PumpedDevsim(const std::string& model, const std::string& serial)
        : DevsimRun(model, serial)
    {
    }

    // Waits for an output line that is exactly this text, skipping others.
    bool expect(const std::string& wanted, std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        return awaitLine([&](const std::string& line) { return line == wanted; }, limit,
                         [] { ProcessorTest::pump(2); });
    }
};

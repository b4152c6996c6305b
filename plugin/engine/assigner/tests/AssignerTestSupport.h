#pragma once

// An instance of the plug-in driven by the full controller and assignment
// model, over a bank folder of its own; a private endpoint folder for the
// interfaces of this test process; and patches built from named modules.
#include "ProcessorTestSupport.h"
#include "assigner/Assigner.h"
#include "controller/InstController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace AssignerTest
{
// The endpoint folder the interfaces of this process are published in.
std::string deviceFolder();

// Runs the message loop until the condition holds or the time is up.
bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(5));

class AssignerInstance : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Initialises the instance and gives it a bank folder of its own with
    // `banks` new banks; the first bank and slot 0 are selected.
    void prepare(int banks = 1);
    // The current patch becomes these effects in a row (a type name each;
    // "AmpMdl" is GtrAmp_01 with Cab_01 and Mic_01), every parameter at its
    // default.
    void loadChain(const std::vector<juce::String>& types);
    // The item at floor index i of the current patch; for an amp model, its
    // part of kind 1, 2 or 3.
    TypeLib* item(int i, int kind = 0);
    // The first parameter of the item whose name is this; -1 if none.
    static int parameterNamed(TypeLib& lib, const juce::String& name);
    // Gives switches 1 to 5 of the second interface and the first's switch
    // these functions (function, extra), global functions enabled or not.
    void setFunctions(const std::vector<std::pair<int, int>>& k38v, std::pair<int, int> q7v, bool enabled);

    InstController& controller() { return *dynamic_cast<InstController*>(dsp->getController()); }
    Assigner& assigner() { return *dynamic_cast<Assigner*>(dsp->getAssigner()); }
    void send(int type, int target, int value, int source = Assigner::extCtrlAutomation)
    {
        assigner().SendControl({type, target, value}, source);
    }

    // Each case's settings are its own: a bank folder or switch functions
    // an earlier case saved must not decide what this one starts with.
    std::unique_ptr<ProcessorTest::ScopedHome> home;
    std::unique_ptr<DspMain> dsp;
};
} // namespace AssignerTest

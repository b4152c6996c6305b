#pragma once

#include <juce_core/juce_core.h>

// Every test process gets its own install folder and home folder under a
// fresh temporary folder: the engine's fixed paths then never reach the real
// user's documents or a real installation.
namespace EngineTest
{
juce::File root();
juce::File installFolder();
juce::File documentsFolder();
juce::File userSettingFolder();

// Removes the user's and the installed settings and bank folders and closes
// the process log, so each test starts from nothing.
void resetFolders();

juce::String readLog();

// True when the log holds exactly this line.
bool logHasLine(const juce::String& line);
} // namespace EngineTest

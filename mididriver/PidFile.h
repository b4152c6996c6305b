#pragma once

#include <string>

// The running driver keeps its process id in the user's runtime folder, so
// that the driver uninstaller can stop it before its files go.
namespace kpm::mididriver
{
inline const char* const pidFileName = "OvixMIDIDriver.pid";

// Empty when the user has no runtime folder.
inline std::string pidFilePath(const std::string& runtimeFolder)
{
    return runtimeFolder.empty() || runtimeFolder[0] != '/' ? std::string() : runtimeFolder + "/" + pidFileName;
}
} // namespace kpm::mididriver

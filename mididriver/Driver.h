#pragma once

#include "DeviceInput.h"
#include "Sequencer.h"

#include <memory>
#include <string>

namespace kpm::mididriver
{
// The folder where the device layer publishes one entry per interface.
std::string endpointFolder();

// The driver's life between Start and Stop: follows the endpoint folder,
// reporting the endpoints present at start after a short wait, until
// stopFd becomes readable; then closes every handle and removes the port.
// Returns the program's exit status.
int runDriver(DeviceApi& api, Sequencer& sequencer, const std::string& folder, int stopFd);

// The vendor device API of this build; null with a reason when the build has
// none.
std::unique_ptr<DeviceApi> makeDeviceApi(std::string& error);
} // namespace kpm::mididriver

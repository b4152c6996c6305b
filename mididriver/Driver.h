#pragma once

#include "DeviceInput.h"
#include "Sequencer.h"

#include <memory>
#include <string>

namespace kpm::mididriver
{
// The folder where the device layer publishes one endpoint per interface;
// empty when it has no safe folder.
std::string endpointFolder();
// Whether a name in that folder is an interface's endpoint.
bool isEndpointName(const std::string& name);

// The driver's life between Start and Stop: follows the endpoint folder,
// reporting the endpoints present at start after a short wait, until
// stopFd becomes readable; then closes every handle and removes the port.
// Returns the program's exit status.
int runDriver(DeviceApi& api, Sequencer& sequencer, const std::string& folder, int stopFd);

// The device API over the device layer's endpoints; null with a reason when
// it cannot be had.
std::unique_ptr<DeviceApi> makeDeviceApi(std::string& error);
} // namespace kpm::mididriver

// Builds without the vendor device API: the driver says so and stops.
#include "Driver.h"

namespace kpm::mididriver
{
std::unique_ptr<DeviceApi> makeDeviceApi(std::string& error)
{
    error = "this build has no vendor device API";
    return nullptr;
}
} // namespace kpm::mididriver

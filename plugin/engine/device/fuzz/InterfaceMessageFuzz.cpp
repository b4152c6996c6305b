// Feeds arbitrary bytes to the interface message parser: once as one message,
// and once as a device byte stream cut into reads and reassembled into frames.
#include "SysExFramer.h"
#include "VendorIO.h"

#include <cstddef>
#include <cstdint>

namespace
{
class Listener : public VendorIO::ListnerVendorIO
{
public:
    void VendorIOCallBack() override { sum += request.type + request.target + request.value; }
    void DevInfAqcuired() override {}
    long sum = 0;
};

class Calibration : public VendorIO::ListnerVendorIOCalibration
{
public:
    void vendorIOCalibMinOK() override {}
    void vendorIOCalibMaxOK() override {}
    void vendorIOCalibMaxNG() override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Listener listener;
    Calibration calibration;
    VendorIO::VendorIONative io(&listener); // never started: nothing is sent
    io.setListnerCalibration(&calibration);

    io.Receive(data, static_cast<int>(size));

    // The first byte sets how long the reads are.
    if (size < 1)
        return 0;
    const std::size_t read = 1 + data[0] % 64;
    kpm::devapi::SysExFramer framer;
    for (std::size_t at = 1; at < size; at += read)
    {
        const std::size_t n = size - at < read ? size - at : read;
        framer.feed(data + at, n,
                    [&io](const std::uint8_t* frame, std::size_t length)
                    { io.Receive(frame, static_cast<int>(length)); });
    }
    for (int i = 0; i < 7; ++i)
        listener.sum += io.getDeviceState(i);
    return listener.sum == -1 ? 1 : 0;
}

#pragma once

// Cuts a device's byte stream into System Exclusive frames (F0 ... F7), however
// the bytes were split into reads: a frame may arrive in pieces and one read
// may carry several frames. Bytes outside a frame are dropped; another status
// byte inside a frame abandons it (F0 starts the next one); a frame longer
// than kMaxFrame is dropped whole. Allocates nothing.
#include <cstddef>
#include <cstdint>

namespace kpm::devapi
{
class SysExFramer
{
public:
    static constexpr std::size_t kMaxFrame = 256;

    // onFrame(const std::uint8_t* frame, std::size_t length) for each complete
    // frame, F0 and F7 included.
    template <typename OnFrame> void feed(const std::uint8_t* data, std::size_t length, OnFrame&& onFrame)
    {
        for (std::size_t i = 0; i < length; ++i)
        {
            const std::uint8_t byte = data[i];
            if (byte == 0xF0)
            {
                frame_[0] = byte;
                length_ = 1;
                inFrame_ = true;
                tooLong_ = false;
                continue;
            }
            if (!inFrame_)
                continue;
            if (byte & 0x80)
            {
                inFrame_ = false;
                if (byte == 0xF7 && !tooLong_)
                {
                    frame_[length_++] = byte;
                    onFrame(static_cast<const std::uint8_t*>(frame_), length_);
                }
                continue;
            }
            // One place stays free for the closing F7.
            if (length_ + 1 < kMaxFrame)
                frame_[length_++] = byte;
            else
                tooLong_ = true;
        }
    }

    void reset() { inFrame_ = false; }

private:
    std::uint8_t frame_[kMaxFrame] = {};
    std::size_t length_ = 0;
    bool inFrame_ = false;
    bool tooLong_ = false;
};
} // namespace kpm::devapi

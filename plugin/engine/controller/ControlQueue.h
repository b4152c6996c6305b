#pragma once

// Control values travel from the audio thread (MIDI), the host's automation
// thread and the device thread to the message thread, where the assigner may
// redraw and wait for fades. Pushing never blocks and never allocates; a full
// queue drops the value (a later value of the same control follows soon).
#include "device/VendorIO.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

struct ControlEvent
{
    VendorIO::KPMRequest request;
    int source = 0;
};

// Bounded multi-producer, single-consumer queue; each cell carries a
// sequence number that tells producers and the consumer whose turn it is.
template <std::size_t N, typename T = ControlEvent> class ControlQueue
{
    static_assert((N & (N - 1)) == 0, "N must be a power of two");

public:
    ControlQueue()
    {
        for (std::size_t i = 0; i < N; ++i)
            cells[i].sequence.store(i, std::memory_order_relaxed);
    }

    bool push(const T& event)
    {
        auto pos = tail.load(std::memory_order_relaxed);
        for (;;)
        {
            auto& cell = cells[pos & (N - 1)];
            const auto seq = cell.sequence.load(std::memory_order_acquire);
            const auto diff = (std::intptr_t)seq - (std::intptr_t)pos;
            if (diff == 0)
            {
                if (tail.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed))
                {
                    cell.event = event;
                    cell.sequence.store(pos + 1, std::memory_order_release);
                    return true;
                }
            }
            else if (diff < 0)
                return false;
            else
                pos = tail.load(std::memory_order_relaxed);
        }
    }

    // Consumer only.
    bool pop(T& out)
    {
        auto& cell = cells[head & (N - 1)];
        const auto seq = cell.sequence.load(std::memory_order_acquire);
        if ((std::intptr_t)seq - (std::intptr_t)(head + 1) < 0)
            return false;
        out = cell.event;
        cell.sequence.store(head + N, std::memory_order_release);
        ++head;
        return true;
    }

private:
    struct Cell
    {
        std::atomic<std::size_t> sequence{0};
        T event;
    };
    std::array<Cell, N> cells;
    alignas(64) std::atomic<std::size_t> tail{0};
    alignas(64) std::size_t head = 0;
};

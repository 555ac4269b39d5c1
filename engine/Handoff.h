// Hands the newest value of a T from one writer thread to one reader thread through a single
// shared slot (a triple buffer). Neither side ever waits for the other, locks or allocates:
// each owns one slot of its own and swaps it with the shared one in a single atomic exchange.
//
// The writer fills write() and calls publish(). The reader calls take() and reads read(), which
// holds the value it took last until a later take() finds a newer one. Of several values
// published between two takes, only the newest is seen.
#pragma once

#include <atomic>

namespace dsp {

template <typename T> class Handoff
{
public:
    explicit Handoff(const T& initial) : slots{initial, initial, initial} {}

    // Writer side.
    T& write() { return slots[writerSlot]; }
    void publish() { writerSlot = shared.exchange(writerSlot | freshBit, std::memory_order_acq_rel) & slotMask; }

    // Reader side. True when a newer value was taken.
    bool take()
    {
        if ((shared.load(std::memory_order_relaxed) & freshBit) == 0)
            return false;
        readerSlot = shared.exchange(readerSlot, std::memory_order_acq_rel) & slotMask;
        return true;
    }
    const T& read() const { return slots[readerSlot]; }

private:
    static constexpr unsigned slotMask = 3;
    static constexpr unsigned freshBit = 4; // the shared slot holds a value the reader has not taken

    T slots[3];
    unsigned writerSlot = 0;
    unsigned readerSlot = 1;
    std::atomic<unsigned> shared{2};
    static_assert(std::atomic<unsigned>::is_always_lock_free, "the audio thread must never wait");
};

} // namespace dsp

#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

using SteadyTime = std::chrono::steady_clock::time_point;

// A request to stop a send, made from any thread, and a wait that it cuts short: the sending
// thread sleeps through a pause in one wait that ends at the pause's end or at the request,
// whichever comes first, so a stop takes effect at once however long the pause. One thread waits
// at a time.
class SendStop
{
public:
    SendStop();
    ~SendStop();
    SendStop(const SendStop &) = delete;
    SendStop &operator=(const SendStop &) = delete;

    // Asks the send to stop and wakes its wait. Any thread; more than once changes nothing.
    void request();
    bool requested() const { return m_requested.load(std::memory_order_acquire) != 0; }
    // Withdraws the request, for the next send.
    void reset();

    // Blocks until the steady clock reaches the deadline or a stop is requested, whichever comes
    // first, and never returns before either: true when the deadline came, false on a stop.
    bool waitUntil(SteadyTime deadline) const;
    // What the wait sleeps on here, for the benchmark's notes.
    const char *waitKind() const;

private:
    struct System;

    // The word a waiting thread sleeps on where the system wakes threads by address.
    std::atomic<std::uint32_t> m_requested = 0;
    // What the system needs beyond that word to wake a wait (an event on Windows).
    std::unique_ptr<System> m_system;
};

#pragma once
// A one-shot wake-up on the main thread after a delay: the program's poll loop sleeps on one between
// passes. The program uses QtWakeUpTimer; tests pass one they fire themselves, so nothing they check
// depends on how fast the machine is.
#include <chrono>
#include <functional>

class WakeUpTimer {
public:
    virtual ~WakeUpTimer() = default;
    // Calls `due` once, `delay` from now; a second start replaces the first. `due` runs on the main thread.
    virtual void start(std::chrono::milliseconds delay, std::function<void()> due) = 0;
    virtual void cancel() = 0;
};

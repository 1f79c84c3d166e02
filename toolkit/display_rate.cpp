#include "toolkit/display_rate.h"

#include <chrono>

std::int64_t DisplayRate::SteadyClock()
{
    // Read in user space (vDSO): no system call however often it is asked.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void DisplayRate::SetClock(Clock clock)
{
    clock_ = clock ? std::move(clock) : Clock(SteadyClock);
    lastFrame_ = NeverTaken;
}

bool DisplayRate::TakeFrame(int frames)
{
    const std::int64_t now = clock_();
    if (now - lastFrame_ < frames * FrameInterval)
        return false;
    lastFrame_ = now;
    return true;
}

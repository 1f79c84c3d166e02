#pragma once

#include <cstdint>
#include <functional>
#include <limits>

// The pace of the screen while work runs inside one handler and changes what
// a window shows thousands of times a second: the changes are drawn at most
// once per display frame, so drawing costs per frame, not per change. Every
// window of the program shares the frames, as they share the one thread.
class DisplayRate {
public:
    // Monotonic nanoseconds.
    using Clock = std::function<std::int64_t()>;
    static constexpr std::int64_t FrameInterval = 1'000'000'000 / 60;

    static std::int64_t SteadyClock();
    // Tests drive the frames with a clock of their own; none gives the
    // steady clock back. Either way the next frame is due at once.
    void SetClock(Clock clock);

    // True, and the frame taken, when at least `frames` frame intervals have
    // passed since the last frame taken; false otherwise.
    bool TakeFrame(int frames = 1);

private:
    Clock clock_ = SteadyClock;
    static constexpr std::int64_t NeverTaken = std::numeric_limits<std::int64_t>::min() / 2;
    std::int64_t lastFrame_ = NeverTaken;
};

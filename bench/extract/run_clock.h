#pragma once

#include <ctime>

// Seconds on one of the system's clocks: CLOCK_MONOTONIC for wall time,
// CLOCK_PROCESS_CPUTIME_ID for the processor time of every thread of the
// process (the UnRAR library unpacks large entries on threads of its own).
inline double secondsOf(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

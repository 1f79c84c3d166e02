#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <vector>

// The median wall time of some rounds of `work`, in nanoseconds: the
// machines are shared, and one slow round says nothing.
template <typename Work>
double medianNanoseconds(int rounds, Work work)
{
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()));
    }
    std::nth_element(times.begin(), times.begin() + rounds / 2, times.end());
    return times[std::size_t(rounds / 2)];
}

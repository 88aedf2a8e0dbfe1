// Time figures the benchmarks share: seconds since a moment, a timeval in seconds, the median and spread of a set.
#pragma once

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include <sys/time.h>

inline double secondsSince(std::chrono::steady_clock::time_point begin)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

inline double seconds(const timeval &t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

// The smallest, middle and largest of a set that is not empty.
struct Spread {
    double min = 0;
    double median = 0;
    double max = 0;
};

inline Spread spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2], values.back()};
}

inline double median(std::vector<double> values)
{
    return spread(std::move(values)).median;
}

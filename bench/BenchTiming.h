// Time figures the benchmarks share: seconds since a moment, a timeval in seconds, the median of a set.
#pragma once

#include <algorithm>
#include <chrono>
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

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

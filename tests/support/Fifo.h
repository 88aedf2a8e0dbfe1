// A FIFO in the file system, and a bound on how long reading it may take.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

inline void makeFifo(const std::string &path)
{
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
}

// Runs call on a thread of its own and tells whether it ended within the
// bound. When it did not, a writer opens and closes the FIFO so that a reader
// stuck in it comes free and the test can end.
inline bool endsWithin(std::chrono::seconds bound, const std::string &fifo, const std::function<void()> &call)
{
    auto done = std::async(std::launch::async, call);
    if (done.wait_for(bound) == std::future_status::ready)
        return true;
    const int fd = open(fifo.c_str(), O_WRONLY);
    if (fd >= 0)
        close(fd);
    done.wait();
    return false;
}

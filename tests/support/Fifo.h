// A FIFO in the file system, and a bound on how long a call that meets it may take.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

inline void makeFifo(const std::string &path)
{
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
}

// Runs call on this thread (widgets live here) and tells whether it ended
// within the bound. When it did not, a watchdog opens and closes the FIFO as a
// writer, so that a reader stuck in it comes free and the test can end.
inline bool endsWithin(std::chrono::seconds bound, const std::string &fifo, const std::function<void()> &call)
{
    std::atomic<bool> done = false;
    std::atomic<bool> released = false;
    std::thread watchdog([&] {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (!done && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // A writer can open without waiting only while a reader has it open.
        while (!done) {
            const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                close(fd);
                released = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    call();
    done = true;
    watchdog.join();
    return !released;
}

// When a modified document's recovery copy is due: shortly after typing stops, and now and then while it goes on.
#pragma once

#include <chrono>
#include <optional>

namespace zelkated {

class RecoverySchedule
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kQuiet{1000}; // after the last change
    static constexpr std::chrono::milliseconds kLongest{5000}; // after the first change not yet copied

    // A change at now: the moment the copy is due. Each change puts it off
    // by kQuiet, but never past kLongest after the first change since the
    // last copy, so steady typing is copied too.
    Clock::time_point changed(Clock::time_point now);

    // The copy was taken: the next change starts a new wait.
    void copied() { m_firstPending.reset(); }

private:
    std::optional<Clock::time_point> m_firstPending;
};

} // namespace zelkated

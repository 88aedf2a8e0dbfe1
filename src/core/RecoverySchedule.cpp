// When a recovery copy is due.
#include "core/RecoverySchedule.h"

#include <algorithm>

namespace zelkated {

RecoverySchedule::Clock::time_point RecoverySchedule::changed(Clock::time_point now)
{
    if (!m_firstPending)
        m_firstPending = now;
    return std::min(now + kQuiet, *m_firstPending + kLongest);
}

} // namespace zelkated

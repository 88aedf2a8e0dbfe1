// A request, made from any thread, that a program under way end.
#include "core/StopRequest.h"

namespace zelkated {

// The action runs under the lock, so that clearing it waits for a run under
// way and whatever the action refers to may go once onRequest({}) returns.
void StopRequest::request()
{
    const std::lock_guard lock(m_mutex);
    if (m_requested)
        return;
    m_requested = true;
    if (m_action)
        m_action();
}

void StopRequest::onRequest(std::function<void()> action)
{
    const std::lock_guard lock(m_mutex);
    m_action = std::move(action);
    if (m_requested && m_action)
        m_action();
}

} // namespace zelkated

// A request, made from any thread, that a program under way end.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>

namespace zelkated {

// How long a program asked politely to end has before it is made to.
inline constexpr std::chrono::seconds StopGrace{2};

// Once made, a request stays made: whatever is started with it afterwards is
// ended at once. The action is what the waiting side does on a request; it
// runs on the requesting thread, and never after onRequest({}) has returned.
class StopRequest
{
public:
    void request();

    // Sets the action a request runs (run at once when the request came
    // first); an empty function clears it.
    void onRequest(std::function<void()> action);

private:
    std::mutex m_mutex;
    bool m_requested = false;
    std::function<void()> m_action;
};

} // namespace zelkated

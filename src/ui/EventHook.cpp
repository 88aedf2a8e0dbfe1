// Hands one widget's events to a function before the widget sees them.
#include "ui/EventHook.h"

EventHook::EventHook(QObject *watched, std::function<bool(QEvent *)> handle)
    : QObject(watched)
    , m_handle(std::move(handle))
{
    watched->installEventFilter(this);
}

bool EventHook::eventFilter(QObject *, QEvent *event)
{
    return m_handle(event);
}

// Hands one widget's events to a function before the widget sees them.
#pragma once

#include <QObject>

#include <functional>

class QEvent;

class EventHook : public QObject
{
    Q_OBJECT
public:
    // handle returns true for an event it has consumed. The hook belongs to
    // watched and goes with it.
    EventHook(QObject *watched, std::function<bool(QEvent *)> handle);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<bool(QEvent *)> m_handle;
};

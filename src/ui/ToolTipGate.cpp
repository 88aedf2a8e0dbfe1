// Lets a window show tool tips over one of its parts only.
#include "ui/ToolTipGate.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

ToolTipGate::ToolTipGate(QWidget *window, QWidget *allowed)
    : QObject(window)
    , m_window(window)
    , m_allowed(allowed)
{
    qApp->installEventFilter(this);
}

bool ToolTipGate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (!m_window->isAncestorOf(widget) || m_allowed->isAncestorOf(widget))
        return false;
    // Accepted, so the request does not travel on to a parent that has a tip.
    event->accept();
    return true;
}

// Gives a window's menu keys to the menu, whichever of the window's controls has the focus.
#include "ui/MenuKeyRouter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

MenuKeyRouter::MenuKeyRouter(QWidget *window, QList<QKeySequence> keys)
    : QObject(window)
    , m_window(window)
    , m_keys(std::move(keys))
{
    qApp->installEventFilter(this);
}

bool MenuKeyRouter::eventFilter(QObject *watched, QEvent *event)
{
    // A control claims a key for itself by accepting its shortcut override
    // (editors do so for every key they have a binding for); refusing the
    // claim for the menu's keys lets the menu have them first.
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (!m_window->isAncestorOf(widget))
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (!m_keys.contains(QKeySequence(key->keyCombination())))
        return false;
    event->ignore();
    return true;
}

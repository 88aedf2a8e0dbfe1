// Gives a window's menu keys to the menu, whichever of the window's controls has the focus.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>

class QWidget;

class MenuKeyRouter : public QObject
{
    Q_OBJECT
public:
    // Watches the whole application for as long as window lives.
    MenuKeyRouter(QWidget *window, QList<QKeySequence> keys);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QList<QKeySequence> m_keys;
};

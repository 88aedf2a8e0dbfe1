// Lets a window show tool tips over one of its parts only.
#pragma once

#include <QObject>

class QWidget;

class ToolTipGate : public QObject
{
    Q_OBJECT
public:
    // Tool tip requests inside window but outside allowed are dropped;
    // tips that code shows directly are not affected.
    ToolTipGate(QWidget *window, QWidget *allowed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QWidget *m_allowed;
};

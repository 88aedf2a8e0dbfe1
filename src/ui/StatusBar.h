// The main window's status bar: four fixed panels, the last one stretching.
#pragma once

#include <QStatusBar>

class QLabel;

class StatusBar : public QStatusBar
{
    Q_OBJECT
public:
    static constexpr int PanelCount = 4;
    static constexpr int Height = 19;

    explicit StatusBar(QWidget *parent = nullptr);

    QString panelText(int panel) const;
    void setPanelText(int panel, const QString &text);

private:
    QLabel *m_panels[PanelCount];
};

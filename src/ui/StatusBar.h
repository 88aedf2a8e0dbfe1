// The main window's status bar: four fixed panels, the last one stretching.
#pragma once

#include <QStatusBar>

class QLabel;

// The panels lie side by side from the bar's left edge, without the gaps and
// margins QStatusBar puts between the widgets it lays out, so they are placed
// here rather than added to it.
class StatusBar : public QStatusBar
{
    Q_OBJECT
public:
    static constexpr int PanelCount = 4;
    static constexpr int Height = 19;
    // Panel 3's nominal width never applies: the last panel always reaches
    // the right edge.
    static constexpr int PanelWidths[PanelCount] = {70, 75, 75, 50};

    explicit StatusBar(QWidget *parent = nullptr);

    QString panelText(int panel) const;
    void setPanelText(int panel, const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_panels[PanelCount];
};

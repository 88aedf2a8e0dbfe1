// The main window's status bar: four fixed panels, the last one stretching.
#include "ui/StatusBar.h"

#include <QLabel>
#include <QSizeGrip>

#include <algorithm>

// Creates the panels once as direct children of the bar, outside its own layout; every resize then
// places them by hand from the left edge. Changing a panel's text leaves its place and width
// alone, and panel numbers run from 0 to PanelCount - 1.
StatusBar::StatusBar(QWidget *parent)
    : QStatusBar(parent)
{
    setObjectName("StatusBar");
    setSizeGripEnabled(true);
    setFixedHeight(Height);
    for (int i = 0; i < PanelCount; ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        label->setTextFormat(Qt::PlainText);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setAlignment((i == 0 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        m_panels[i] = label;
    }
    // The grip stays drawn over the last panel's right end.
    if (auto *grip = findChild<QSizeGrip *>())
        grip->raise();
}

QString StatusBar::panelText(int panel) const
{
    return m_panels[panel]->text();
}

void StatusBar::setPanelText(int panel, const QString &text)
{
    m_panels[panel]->setText(text);
}

void StatusBar::resizeEvent(QResizeEvent *event)
{
    QStatusBar::resizeEvent(event);
    int left = 0;
    for (int i = 0; i < PanelCount; ++i) {
        // The first three panels end at 70 + 75 + 75 = 220, so in a bar 400 wide the last one gets
        // max(50, 180) = 180.
        const int width = i < PanelCount - 1 ? PanelWidths[i] : std::max(PanelWidths[i], this->width() - left);
        m_panels[i]->setGeometry(left, 0, width, height());
        left += width;
    }
}

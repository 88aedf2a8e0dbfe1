// The main window's status bar: four fixed panels, the last one stretching.
#include "ui/StatusBar.h"

#include <QLabel>

StatusBar::StatusBar(QWidget *parent)
    : QStatusBar(parent)
{
    setObjectName("StatusBar");
    setSizeGripEnabled(true);
    setFixedHeight(Height);
    // Panel 3 is the message line; its nominal 50 pixels never apply because
    // the last panel always reaches the right edge.
    constexpr int widths[PanelCount] = {70, 75, 75, 50};
    for (int i = 0; i < PanelCount; ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        label->setTextFormat(Qt::PlainText);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setAlignment((i == 0 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        if (i < PanelCount - 1) {
            label->setFixedWidth(widths[i]);
            addWidget(label);
        } else {
            label->setMinimumWidth(widths[i]);
            addWidget(label, 1);
        }
        m_panels[i] = label;
    }
}

QString StatusBar::panelText(int panel) const
{
    return m_panels[panel]->text();
}

void StatusBar::setPanelText(int panel, const QString &text)
{
    m_panels[panel]->setText(text);
}

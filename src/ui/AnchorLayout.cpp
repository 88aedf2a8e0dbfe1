// A layout that keeps each widget at its design place, stretched along the edges it is anchored to.
#include "ui/AnchorLayout.h"

#include <QWidget>
#include <QWidgetItem>

#include <algorithm>

AnchorLayout::AnchorLayout(QWidget *parent, QSize designSize)
    : QLayout(parent)
    , m_designSize(designSize)
{
    setContentsMargins(0, 0, 0, 0);
}

AnchorLayout::~AnchorLayout()
{
    for (const Placed &placed : m_items)
        delete placed.item;
}

void AnchorLayout::addWidget(QWidget *widget, const QRect &designGeometry, Qt::Edges anchors)
{
    addChildWidget(widget);
    m_items.append({new QWidgetItem(widget), designGeometry, anchors});
    invalidate();
}

void AnchorLayout::addItem(QLayoutItem *item)
{
    // Items without a design place sit at its origin at their own size.
    m_items.append({item, QRect(QPoint(0, 0), item->sizeHint()), {}});
}

QLayoutItem *AnchorLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index].item : nullptr;
}

QLayoutItem *AnchorLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index).item;
}

int AnchorLayout::count() const
{
    return int(m_items.size());
}

QSize AnchorLayout::sizeHint() const
{
    return m_designSize;
}

QSize AnchorLayout::minimumSize() const
{
    // The container may shrink to nothing; its widgets are clipped, as designed.
    return QSize(0, 0);
}

void AnchorLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const int grownWidth = rect.width() - m_designSize.width();
    const int grownHeight = rect.height() - m_designSize.height();
    for (const Placed &placed : m_items) {
        QRect geometry = placed.designGeometry.translated(rect.topLeft());
        if (placed.anchors & Qt::RightEdge)
            geometry.setWidth(std::max(0, geometry.width() + grownWidth));
        if (placed.anchors & Qt::BottomEdge)
            geometry.setHeight(std::max(0, geometry.height() + grownHeight));
        placed.item->setGeometry(geometry);
    }
}

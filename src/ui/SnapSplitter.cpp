// A two-pane splitter whose bar resizes one pane, which snaps shut when dragged small.
#include "ui/SnapSplitter.h"

#include <QMouseEvent>
#include <QSplitterHandle>

#include <algorithm>

// The bar is dragged with a line showing where it will go; the panes change
// only when it is dropped.
class SnapSplitterHandle : public QSplitterHandle
{
public:
    SnapSplitterHandle(Qt::Orientation orientation, SnapSplitter *parent)
        : QSplitterHandle(orientation, parent)
        , m_splitter(parent)
    {
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // The handle reaches a pixel beyond the bar on each side, to be easier
        // to grab; the offset is taken from the bar's own leading edge.
        const QMargins margins = contentsMargins();
        m_grabOffset = along(event->position().toPoint()) - (orientation() == Qt::Horizontal ? margins.left() : margins.top());
        m_dragging = true;
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (m_dragging)
            m_splitter->showDragLine(barPosition(event));
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (!m_dragging || event->button() != Qt::LeftButton)
            return;
        m_dragging = false;
        m_splitter->dropBar(barPosition(event));
    }

private:
    int along(const QPoint &point) const
    {
        return orientation() == Qt::Horizontal ? point.x() : point.y();
    }

    int barPosition(const QMouseEvent *event) const
    {
        return along(m_splitter->mapFromGlobal(event->globalPosition().toPoint())) - m_grabOffset;
    }

    SnapSplitter *m_splitter;
    int m_grabOffset = 0;
    bool m_dragging = false;
};

SnapSplitter::SnapSplitter(Qt::Orientation orientation, QWidget *parent)
    : QSplitter(orientation, parent)
{
    setOpaqueResize(false);
    setHandleWidth(3);
    setChildrenCollapsible(false);
}

void SnapSplitter::setPanes(QWidget *first, QWidget *second, int resizedIndex)
{
    addWidget(first);
    addWidget(second);
    m_resizedIndex = resizedIndex;
    const int otherIndex = 1 - resizedIndex;
    setCollapsible(resizedIndex, true);
    setCollapsible(otherIndex, false);
    // When the splitter itself grows or shrinks, the other pane takes the change.
    setStretchFactor(resizedIndex, 0);
    setStretchFactor(otherIndex, 1);
    // Below this the pane is shut rather than squeezed.
    QWidget *resized = widget(resizedIndex);
    if (orientation() == Qt::Horizontal)
        resized->setMinimumWidth(SnapSize + 1);
    else
        resized->setMinimumHeight(SnapSize + 1);
}

QSplitterHandle *SnapSplitter::createHandle()
{
    return new SnapSplitterHandle(orientation(), this);
}

int SnapSplitter::paneSizeAt(int pos) const
{
    const auto [start, length] = room();
    const int size = m_resizedIndex == 0 ? pos - start : start + length - handleWidth() - pos;
    if (size <= SnapSize)
        return 0;
    return std::min(size, std::max(0, length - handleWidth()));
}

int SnapSplitter::barPositionFor(int paneSize) const
{
    const auto [start, length] = room();
    return m_resizedIndex == 0 ? start + paneSize : start + length - handleWidth() - paneSize;
}

std::pair<int, int> SnapSplitter::room() const
{
    const QRect contents = contentsRect();
    if (orientation() == Qt::Horizontal)
        return {contents.left(), contents.width()};
    return {contents.top(), contents.height()};
}

void SnapSplitter::showDragLine(int pos)
{
    setRubberBand(barPositionFor(paneSizeAt(pos)));
}

void SnapSplitter::dropBar(int pos)
{
    setRubberBand(-1);
    const int length = room().second;
    const int paneSize = paneSizeAt(pos);
    const int otherSize = std::max(0, length - handleWidth() - paneSize);
    setSizes(m_resizedIndex == 0 ? QList<int>{paneSize, otherSize} : QList<int>{otherSize, paneSize});
}

// A two-pane splitter whose bar resizes one pane, which snaps shut when dragged small.
#pragma once

#include <QSplitter>

#include <utility>

class SnapSplitter : public QSplitter
{
    Q_OBJECT
public:
    // A pane dragged to this size or less is shut; any larger size is kept.
    static constexpr int SnapSize = 30;

    SnapSplitter(Qt::Orientation orientation, QWidget *parent = nullptr);

    // Adds the two panes in order; the bar resizes the one at resizedIndex
    // (0 or 1), the other one takes the rest of the room.
    void setPanes(QWidget *first, QWidget *second, int resizedIndex);

protected:
    QSplitterHandle *createHandle() override;

private:
    friend class SnapSplitterHandle;

    // The size the resized pane gets when the bar is dropped at pos, the
    // bar's leading edge in the splitter's coordinates.
    int paneSizeAt(int pos) const;
    // The bar's leading edge once the resized pane has the given size.
    int barPositionFor(int paneSize) const;
    // Where the panes lie along the splitter's axis: first pixel and length.
    std::pair<int, int> room() const;
    void showDragLine(int pos);
    void dropBar(int pos);

    int m_resizedIndex = 0;
};

// The main window's splitters: a pane dragged to 30 pixels or less snaps shut and can be dragged back.
#include "MainWindowFixture.h"

#include "ui/MessagesPane.h"
#include "ui/SnapSplitter.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSplitterHandle>

namespace {

// The size the splitter gives the pane: 0 when it is shut (a shut pane
// keeps its own size but is moved out of sight).
int paneSize(const SnapSplitter *splitter, const QWidget *pane)
{
    const int size = splitter->sizes().at(splitter->indexOf(const_cast<QWidget *>(pane)));
    EXPECT_EQ(size > 0, splitter->rect().intersects(pane->geometry()));
    return size;
}

// Drags the bar, in two steps as a hand would, to where the pane would be
// target pixels, and drops it there. The panes keep their sizes until the drop.
void dragPaneTo(SnapSplitter *splitter, QWidget *pane, int target)
{
    const int before = paneSize(splitter, pane);
    const int delta = pane == splitter->widget(0) ? target - before : before - target;
    QSplitterHandle *bar = splitter->handle(1);
    const QPoint grab = bar->rect().center();
    const QPoint move = splitter->orientation() == Qt::Horizontal ? QPoint(delta, 0) : QPoint(0, delta);
    QTest::mousePress(bar, Qt::LeftButton, {}, grab);
    QTest::mouseMove(bar, grab + move / 2);
    QTest::mouseMove(bar, grab + move);
    EXPECT_EQ(paneSize(splitter, pane), before) << "resized while dragging";
    QTest::mouseRelease(bar, Qt::LeftButton, {}, grab + move);
}

} // namespace

TEST_F(MainWindowTest, LibraryColumnSnapsShutAndComesBack)
{
    SnapSplitter *splitter = window->Splitter2;
    QWidget *column = window->pnLeft;

    dragPaneTo(splitter, column, 31);
    EXPECT_EQ(paneSize(splitter, column), 31);
    dragPaneTo(splitter, column, 30);
    EXPECT_EQ(paneSize(splitter, column), 0);
    dragPaneTo(splitter, column, 25);
    EXPECT_EQ(paneSize(splitter, column), 0) << "a pane dragged out to 30 pixels or less stays shut";
    dragPaneTo(splitter, column, 200);
    EXPECT_EQ(column->width(), 200);
    // The search box and the list stretch with the column.
    EXPECT_EQ(window->edFindDef->geometry(), QRect(4, 18, 192, 21));
    EXPECT_EQ(window->lbDef->width(), 198);
}

TEST_F(MainWindowTest, MessagesPaneSnapsShutAndComesBack)
{
    SnapSplitter *splitter = window->Splitter1;
    QWidget *messages = window->memMensajes;
    const int tabsHeight = window->PageControl->height();

    dragPaneTo(splitter, messages, 31);
    EXPECT_EQ(messages->height(), 31);
    dragPaneTo(splitter, messages, 30);
    EXPECT_EQ(paneSize(splitter, messages), 0);
    EXPECT_EQ(window->PageControl->height(), tabsHeight + 132);
    dragPaneTo(splitter, messages, 80);
    EXPECT_EQ(messages->height(), 80);
    EXPECT_EQ(window->PageControl->height(), tabsHeight + 132 - 80);
}

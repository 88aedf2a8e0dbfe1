// The about window: shown modally from the menu, closed by "Cerrar", dragged by every other part of it.
#include "DialogWindowFixture.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

// Checks the about window through the global frmAcercaDe: its fixed design, its modal life from
// menu to close button, and moving it with the mouse. A modal window holds up the call that opens
// it, so the steps to run inside it are queued on answerer before the menu is used. drag is static
// so that those queued lambdas can call it without capturing the fixture.
class AboutWindowTest : public DialogWindowTest
{
protected:
    // Presses a button on widget, moves the mouse by offset and releases it there.
    static void drag(QWidget *widget, Qt::MouseButton button, QPoint offset)
    {
        const QPoint start(3, 3);
        QTest::mousePress(widget, button, {}, start);
        QTest::mouseMove(widget, start + offset);
        // Positions are relative to widget, so once the window has followed the move, this release
        // lies a further offset away on screen. A window that moved again on release would fail
        // the position checks.
        QTest::mouseRelease(widget, button, {}, start + offset);
    }
};

TEST_F(AboutWindowTest, DesignOfTheWindow)
{
    EXPECT_TRUE(frmAcercaDe->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(frmAcercaDe->size(), QSize(384, 242));
    EXPECT_EQ(frmAcercaDe->pos(), QPoint(305, 190));
    // The panel covers the whole window, so no bare form is left to drag by.
    EXPECT_EQ(frmAcercaDe->Panel1->geometry(), frmAcercaDe->rect());
    EXPECT_EQ(frmAcercaDe->Panel1->frameStyle(), QFrame::Panel | QFrame::Raised);
    EXPECT_EQ(frmAcercaDe->Panel1->palette().color(QPalette::Window), QColor(0x00, 0x80, 0x80));
    EXPECT_EQ(frmAcercaDe->Image2->geometry(), QRect(8, 168, 194, 46));
    EXPECT_EQ(frmAcercaDe->Image1->pixmap().size(), QSize(32, 32));

    const std::tuple<QLabel *, const char *, QColor, int> labels[] = {
        {frmAcercaDe->Label1, "Zelkat editor", Qt::yellow, 32},
        {frmAcercaDe->Label2, "Versión 0.21", Qt::yellow, 13},
        {frmAcercaDe->Label3, "En desarrollo", Qt::yellow, 13},
        {frmAcercaDe->Label4, "17/07/02", Qt::yellow, 13},
        {frmAcercaDe->Label6, "www.example.org/zelkated", Qt::cyan, 16},
        {frmAcercaDe->Label7, "zelkat@example.org", Qt::cyan, 16},
        {frmAcercaDe->Label8, "QScintilla", Qt::green, 19},
    };
    for (const auto &[label, text, colour, height] : labels) {
        SCOPED_TRACE(text);
        EXPECT_EQ(label->text(), text);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), colour);
        EXPECT_EQ(label->font().pixelSize(), height);
        EXPECT_TRUE(label->font().bold());
        // A label narrower than its size hint would cut its text off, for instance where the font
        // comes out wider.
        EXPECT_GE(label->width(), label->sizeHint().width()) << "the whole text is shown";
        EXPECT_TRUE(frmAcercaDe->Panel1->contentsRect().contains(label->geometry())) << "inside the bevel";
    }
    EXPECT_TRUE(frmAcercaDe->Label8->font().italic());
    EXPECT_EQ(frmAcercaDe->SpeedButton1->text(), "Cerrar");
    EXPECT_EQ(frmAcercaDe->SpeedButton1->focusPolicy(), Qt::NoFocus);
}

TEST_F(AboutWindowTest, ShownModallyFromTheMenuUntilCerrarAndAgainWhereItWasLeft)
{
    // Filled in while the modal window is open and checked after it closes, hence the capture by
    // reference.
    QPoint left;
    answerer.answerNextModal([&left](QWidget *modal) {
        EXPECT_EQ(modal, frmAcercaDe);
        EXPECT_TRUE(modal->isModal());
        drag(frmAcercaDe->Label1, Qt::LeftButton, QPoint(40, 30));
        left = frmAcercaDe->pos();
        QTest::mouseClick(frmAcercaDe->SpeedButton1, Qt::LeftButton);
    });
    // "Acerca de..." sits on the menu bar itself: a click runs it, no menu opens.
    QAction *about = action("Acercade1");
    QMenuBar *bar = window->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(about).center());
    EXPECT_TRUE(answerer.done());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(frmAcercaDe->isVisible());
    // The design position (305, 190) plus the drag of (40, 30).
    EXPECT_EQ(left, QPoint(345, 220));

    answerer.answerNextModal([](QWidget *modal) {
        EXPECT_EQ(modal->pos(), QPoint(345, 220));
        frmAcercaDe->SpeedButton1->click();
    });
    run("Acercade1");
}

TEST_F(AboutWindowTest, EveryPartButCerrarDragsTheWindowWithAnyButton)
{
    // Shown without being modal, so the test goes on and can drag directly.
    frmAcercaDe->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frmAcercaDe));
    QWidget *const surfaces[] = {frmAcercaDe->Panel1, frmAcercaDe->Image1, frmAcercaDe->Image2,
                                 frmAcercaDe->Label1, frmAcercaDe->Label2, frmAcercaDe->Label3,
                                 frmAcercaDe->Label4, frmAcercaDe->Label6, frmAcercaDe->Label7,
                                 frmAcercaDe->Label8};
    for (QWidget *surface : surfaces) {
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
            SCOPED_TRACE(surface->objectName().toStdString() + (button == Qt::LeftButton ? " left" : " right"));
            const QPoint before = frmAcercaDe->pos();
            drag(surface, button, QPoint(7, -5));
            // Drags add up: ten surfaces with two buttons each make 20 moves, 140 right and 100 up
            // in all.
            EXPECT_EQ(frmAcercaDe->pos(), before + QPoint(7, -5));
        }
    }

    const QPoint before = frmAcercaDe->pos();
    // Goes down, unlike the drags above: from (3, 3) the release falls at (10, 8), still on the
    // button, so it counts as a click. With -5 it would fall at y = -2, outside it.
    drag(frmAcercaDe->SpeedButton1, Qt::LeftButton, QPoint(7, 5));
    EXPECT_EQ(frmAcercaDe->pos(), before);
    EXPECT_FALSE(frmAcercaDe->isVisible()) << "released on the button: it closed";
}

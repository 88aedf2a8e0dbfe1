// The about window: borderless, teal, dragged by any point of its surface but its close button.
#include "ui/Uacercade.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

// Lays out a fixed-size dialog at set coordinates and lets the user drag it without a title bar.
// The constructor puts a panel over the whole window, places the controls on it, and makes the
// dialog the event filter of the panel, pictures and labels. A press on one of them reaches
// Panel1MouseDown, which hands the move to the window system or else sets m_dragOffset. While that
// is set, eventFilter moves the window with the mouse, until the last button is released.
TfrmAcercaDe *frmAcercaDe = nullptr;

namespace {

const QColor teal(0x00, 0x80, 0x80);
const QColor yellow(0xFF, 0xFF, 0x00);
const QColor aqua(0x00, 0xFF, 0xFF);
const QColor lime(0x00, 0xFF, 0x00);
const QColor navy(0x00, 0x00, 0x80);

QFont designFont(int charHeight)
{
    QFont font("MS Sans Serif");
    // In pixels rather than points, so that the text keeps to the fixed pixel layout whatever the
    // screen's resolution.
    font.setPixelSize(charHeight);
    font.setBold(true);
    return font;
}

QLabel *picture(QWidget *parent, const char *name, const QString &resource)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(QPixmap(resource));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

TfrmAcercaDe::TfrmAcercaDe(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName("frmAcercaDe");
    setFixedSize(384, 242);
    move(305, 190);
    QPalette tealPalette = palette();
    tealPalette.setColor(QPalette::Window, teal);
    setPalette(tealPalette);

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    Panel1->setAutoFillBackground(true);
    Panel1->setGeometry(rect());

    Image1 = picture(Panel1, "Image1", ":/zelkated.xpm");
    Image1->setGeometry(24, 32, 97, 89);
    Image2 = picture(Panel1, "Image2", ":/acercade.xpm");
    Image2->setGeometry(QRect(QPoint(8, 168), Image2->pixmap().size()));

    // Every label is as wide as its text.
    Label1 = addLabel("Label1", "Zelkat editor", yellow, designFont(32), QPoint(168, 16), 37);
    // ZELKATED_VERSION has to be a string literal, as the compiler joins it to the text before it.
    Label2 = addLabel("Label2", "Versión " ZELKATED_VERSION, yellow, designFont(13), QPoint(168, 48), 16);
    Label3 = addLabel("Label3", "En desarrollo", yellow, designFont(13), QPoint(168, 64), 16);
    Label4 = addLabel("Label4", "17/07/02", yellow, designFont(13), QPoint(296, 64), 16);
    Label6 = addLabel("Label6", "www.example.org/zelkated", aqua, designFont(16), QPoint(128, 104), 20);
    Label7 = addLabel("Label7", "zelkat@example.org", aqua, designFont(16), QPoint(128, 128), 20);
    // The editor component this program is built on.
    QFont boldItalic = designFont(19);
    boldItalic.setItalic(true);
    Label8 = addLabel("Label8", "QScintilla", lime, boldItalic, QPoint(8, 216), 24);

    SpeedButton1 = new QPushButton("Cerrar", Panel1);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setFont(designFont(19));
    QPalette navyText = SpeedButton1->palette();
    navyText.setColor(QPalette::ButtonText, navy);
    SpeedButton1->setPalette(navyText);
    SpeedButton1->setGeometry(256, 200, 113, 33);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(SpeedButton1); });

    // Every control but the close button drags the window.
    const QList<QWidget *> surfaces{Panel1, Image1, Image2, Label1, Label2, Label3, Label4, Label6, Label7, Label8};
    for (QWidget *surface : surfaces)
        surface->installEventFilter(this);
}

QLabel *TfrmAcercaDe::addLabel(const char *name, const QString &text, const QColor &colour, const QFont &font,
                               const QPoint &topLeft, int height)
{
    // The label is a child of Panel1, which must therefore exist and have its geometry before the
    // first call.
    auto *label = new QLabel(text, Panel1);
    label->setObjectName(name);
    label->setFont(font);
    QPalette coloured = label->palette();
    coloured.setColor(QPalette::WindowText, colour);
    label->setPalette(coloured);
    // Where the font that stands in for the design's is wider, a text that
    // would run out of the window is narrowed to fit it.
    const int room = Panel1->contentsRect().right() + 1 - topLeft.x();
    QFont narrowed = font;
    // Narrows by one percent at a time and measures again. A text that fits keeps its font; one
    // still too wide at 50 percent stays at that.
    for (int stretch = 99; label->sizeHint().width() > room && stretch >= 50; --stretch) {
        narrowed.setStretch(stretch);
        label->setFont(narrowed);
    }
    label->setGeometry(QRect(topLeft, QSize(label->sizeHint().width(), height)));
    return label;
}

void TfrmAcercaDe::SpeedButton1Click(QObject *)
{
    close();
}

void TfrmAcercaDe::Panel1MouseDown(QObject *, QMouseEvent *event)
{
    // The window system's own move where it offers one; otherwise (no
    // window manager, offscreen) the window follows the mouse until release.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    // A press at (500, 300) with the window at (305, 190) stores (195, 110). Taking this from each
    // later pointer position keeps the same point under the mouse, without a jump at the start.
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

bool TfrmAcercaDe::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // The second of two quick presses arrives as a double click, and would not start a drag
    // without this case.
    case QEvent::MouseButtonDblClick:
        Panel1MouseDown(watched, static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::MouseMove:
        if (m_dragOffset) {
            move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - *m_dragOffset);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        // buttons() holds those still down after this release, so with two pressed, letting go of
        // one does not end the drag.
        if (m_dragOffset && static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton) {
            m_dragOffset.reset();
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

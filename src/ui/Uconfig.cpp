// The configuration dialog: compiler directory, library directory, font size.
#include "ui/Uconfig.h"

#include "ui/DirectoryListBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

TfrmConfig *frmConfig = nullptr;

namespace {

template<typename Widget>
Widget *place(Widget *widget, const char *name, const QRect &geometry)
{
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

// A bold navy label as wide as its text, whatever font stands in for the design's.
QLabel *heading(QWidget *parent, const char *name, const QString &text, const QPoint &topLeft)
{
    auto *label = new QLabel(text, parent);
    QFont font("MS Sans Serif");
    font.setPixelSize(16);
    font.setBold(true);
    label->setFont(font);
    QPalette navy = label->palette();
    navy.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    label->setPalette(navy);
    return place(label, name, QRect(topLeft, QSize(label->sizeHint().width(), 20)));
}

} // namespace

TfrmConfig::TfrmConfig(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("frmConfig");
    setWindowTitle("Configuración");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(QFont("MS Sans Serif", 8));
    setFixedSize(363, 214);
    move(197, 114);

    Label1 = heading(this, "Label1", "Compilador", QPoint(16, 8));
    Label2 = heading(this, "Label2", "Librerías", QPoint(200, 8));
    Label3 = heading(this, "Label3", "Tam.Fuente", QPoint(16, 168));

    dlbCompilador = place(new DirectoryListBox(this), "dlbCompilador", QRect(16, 32, 145, 129));
    dlbLibrerias = place(new DirectoryListBox(this), "dlbLibrerias", QRect(200, 32, 145, 129));
    edSize = place(new QLineEdit(this), "edSize", QRect(120, 168, 65, 21));

    bbtOk = place(new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), "OK", this), "bbtOk",
                  QRect(192, 176, 75, 25));
    bbtOk->setDefault(true);
    connect(bbtOk, &QPushButton::clicked, this, &QDialog::accept);
    // Escape and the close box reject the dialog as Cancel does.
    bbtCancel = place(new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), "Cancel", this),
                      "bbtCancel", QRect(272, 176, 75, 25));
    connect(bbtCancel, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(dlbCompilador, dlbLibrerias);
    setTabOrder(dlbLibrerias, bbtOk);
    setTabOrder(bbtOk, bbtCancel);
    setTabOrder(bbtCancel, edSize);
}

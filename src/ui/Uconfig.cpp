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

    QFont labelFont("MS Sans Serif");
    labelFont.setPixelSize(16);
    labelFont.setBold(true);
    QPalette navy = palette();
    navy.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    for (QLabel **label : {&Label1, &Label2, &Label3}) {
        *label = new QLabel(this);
        (*label)->setFont(labelFont);
        (*label)->setPalette(navy);
    }
    place(Label1, "Label1", QRect(16, 8, 91, 20))->setText("Compilador");
    place(Label2, "Label2", QRect(200, 8, 70, 20))->setText("Librerías");
    place(Label3, "Label3", QRect(16, 168, 97, 20))->setText("Tam.Fuente");

    dlbCompilador = place(new DirectoryListBox(this), "dlbCompilador", QRect(16, 32, 145, 129));
    dlbLibrerias = place(new DirectoryListBox(this), "dlbLibrerias", QRect(200, 32, 145, 129));
    edSize = place(new QLineEdit(this), "edSize", QRect(120, 168, 65, 21));

    bbtOk = place(new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), "OK", this), "bbtOk",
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

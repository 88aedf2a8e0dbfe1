// The configuration dialog: compiler directory, library directory, font size.
#include "ui/Uconfig.h"

#include "core/LibraryPath.h"
#include "core/platform/Platform.h"
#include "ui/DirectoryListBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>

#include <exception>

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
    // Wider than the three settings need: the library's list of folders
    // stands on the right, wide enough for a usual path.
    setFixedSize(673, 214);
    move(197, 114);

    Label1 = heading(this, "Label1", "Compilador", QPoint(16, 8));
    Label2 = heading(this, "Label2", "Librerías", QPoint(200, 8));
    Label3 = heading(this, "Label3", "Tam.Fuente", QPoint(16, 168));
    Label4 = heading(this, "Label4", "Carpetas", QPoint(360, 8));

    dlbCompilador = place(new DirectoryListBox(this), "dlbCompilador", QRect(16, 32, 145, 129));
    dlbLibrerias = place(new DirectoryListBox(this), "dlbLibrerias", QRect(200, 32, 145, 129));
    lbLibrerias = place(new QListWidget(this), "lbLibrerias", QRect(360, 32, 297, 129));
    // A longer path keeps both ends in view; its tip shows it whole.
    lbLibrerias->setTextElideMode(Qt::ElideMiddle);
    // In one row with OK and Cancel.
    bbtAnadir = place(new QPushButton("Añadir", this), "bbtAnadir", QRect(360, 176, 85, 25));
    bbtQuitar = place(new QPushButton("Quitar", this), "bbtQuitar", QRect(452, 176, 85, 25));
    edSize = place(new QLineEdit(this), "edSize", QRect(120, 168, 65, 21));
    connect(lbLibrerias, &QListWidget::currentRowChanged, this, &TfrmConfig::showSelectedFolder);
    connect(dlbLibrerias, &DirectoryListBox::directoryChosen, this, &TfrmConfig::replaceSelectedFolder);
    connect(bbtAnadir, &QPushButton::clicked, this, &TfrmConfig::addFolder);
    connect(bbtQuitar, &QPushButton::clicked, this, &TfrmConfig::removeFolder);

    bbtOk = place(new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), "OK", this), "bbtOk",
                  QRect(192, 176, 75, 25));
    // Enter presses the focused button (every button of a dialog is an auto
    // default one); anywhere else, OK.
    bbtOk->setDefault(true);
    connect(bbtOk, &QPushButton::clicked, this, &QDialog::accept);
    // Escape and the close box reject the dialog as Cancel does.
    bbtCancel = place(new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), "Cancel", this),
                      "bbtCancel", QRect(272, 176, 75, 25));
    connect(bbtCancel, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(dlbCompilador, dlbLibrerias);
    setTabOrder(dlbLibrerias, lbLibrerias);
    setTabOrder(lbLibrerias, bbtAnadir);
    setTabOrder(bbtAnadir, bbtQuitar);
    setTabOrder(bbtQuitar, bbtOk);
    setTabOrder(bbtOk, bbtCancel);
    setTabOrder(bbtCancel, edSize);
}

void TfrmConfig::setLibraryFolders(const QStringList &folders)
{
    const QSignalBlocker quiet(lbLibrerias);
    lbLibrerias->clear();
    for (const QString &folder : folders)
        addListedFolder(folder);
    lbLibrerias->setCurrentRow(folders.isEmpty() ? -1 : 0);
    m_libraryTouched = false;
}

QStringList TfrmConfig::libraryFolders() const
{
    // A folder listed twice is searched once, where it first stands.
    QStringList folders;
    for (int row = 0; row < lbLibrerias->count(); ++row) {
        if (!folders.contains(lbLibrerias->item(row)->text()))
            folders << lbLibrerias->item(row)->text();
    }
    return folders;
}

// A folder that can no longer be entered stays in the list; the directory
// list then stays where it was.
void TfrmConfig::showSelectedFolder()
{
    if (QListWidgetItem *item = lbLibrerias->currentItem()) {
        try {
            dlbLibrerias->setDirectory(item->text());
        } catch (const std::exception &) {
        }
    }
}

// M2LIB separates the library's folders by a character that a folder's name
// may hold (":" on Linux): such a folder would become two there, so it is
// refused, saying why, and the list stays as it was.
bool TfrmConfig::acceptsLibraryFolder(const QString &dir)
{
    const QString separator(QLatin1Char(zelkated::libraryFolderSeparator(zelkated::platform::pathRules())));
    if (!dir.contains(separator))
        return true;
    QMessageBox box(QMessageBox::Warning, "Atención...",
                    QString("La carpeta %1 no puede ser una carpeta de librerías: su nombre contiene \"%2\".")
                        .arg(dir, separator),
                    QMessageBox::Ok, this);
    box.setObjectName("LibraryFolderRefused");
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return false;
}

void TfrmConfig::replaceSelectedFolder(const QString &dir)
{
    if (!acceptsLibraryFolder(dir))
        return;
    if (QListWidgetItem *item = lbLibrerias->currentItem()) {
        item->setText(dir);
        item->setToolTip(dir);
        m_libraryTouched = true;
    } else {
        addFolder();
    }
}

// The new folder starts as the one shown, selected, so that moving the
// directory list next takes it where the user wants it.
void TfrmConfig::addFolder()
{
    if (!acceptsLibraryFolder(dlbLibrerias->directory()))
        return;
    addListedFolder(dlbLibrerias->directory());
    lbLibrerias->setCurrentRow(lbLibrerias->count() - 1);
    m_libraryTouched = true;
}

void TfrmConfig::addListedFolder(const QString &folder)
{
    auto *item = new QListWidgetItem(folder, lbLibrerias);
    item->setToolTip(folder);
}

void TfrmConfig::removeFolder()
{
    const int row = lbLibrerias->currentRow();
    if (row < 0)
        return;
    delete lbLibrerias->takeItem(row);
    m_libraryTouched = true;
}

// The configuration dialog: compiler directory, library directory, font size.
#pragma once

#include <QDialog>
#include <QStringList>

class DirectoryListBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Holds no data beyond its controls; the main window pre-fills them, shows
// the dialog and takes the values back (tbConfigClick).
//
// The library is a list of folders, lbLibrerias. Its selected folder is the
// one dlbLibrerias shows: moving dlbLibrerias replaces that folder (with one
// folder, the library is chosen as with a single directory), "Añadir" adds
// the folder dlbLibrerias shows as a new selected entry that moving it then
// changes, "Quitar" removes the selected one. A folder whose name holds the
// separator of the library's folders is refused with a message.
class TfrmConfig : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmConfig(QWidget *parent = nullptr);

    // Shows folders, the first one selected, as a list the user has not touched.
    void setLibraryFolders(const QStringList &folders);
    // In list order, each folder once.
    QStringList libraryFolders() const;
    // Whether the user changed the list since setLibraryFolders.
    bool libraryFoldersTouched() const { return m_libraryTouched; }

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    DirectoryListBox *dlbCompilador = nullptr;
    DirectoryListBox *dlbLibrerias = nullptr;
    QListWidget *lbLibrerias = nullptr;
    QPushButton *bbtAnadir = nullptr;
    QPushButton *bbtQuitar = nullptr;
    QLineEdit *edSize = nullptr;
    // OK accepts the dialog and is its default button; Cancel rejects it.
    QPushButton *bbtOk = nullptr;
    QPushButton *bbtCancel = nullptr;

private:
    bool acceptsLibraryFolder(const QString &dir);
    void showSelectedFolder();
    void replaceSelectedFolder(const QString &dir);
    void addFolder();
    void removeFolder();
    // A row of the folder list, its tip the whole path.
    void addListedFolder(const QString &folder);

    bool m_libraryTouched = false;
};

extern TfrmConfig *frmConfig;

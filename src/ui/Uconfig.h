// The configuration dialog: compiler directory, library directory, font size.
#pragma once

#include <QDialog>

class DirectoryListBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Holds no data beyond its controls; the main window pre-fills them, shows
// the dialog and takes the values back (tbConfigClick).
class TfrmConfig : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmConfig(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    DirectoryListBox *dlbCompilador = nullptr;
    DirectoryListBox *dlbLibrerias = nullptr;
    QLineEdit *edSize = nullptr;
    // OK accepts the dialog and is its default button; Cancel rejects it.
    QPushButton *bbtOk = nullptr;
    QPushButton *bbtCancel = nullptr;
};

extern TfrmConfig *frmConfig;

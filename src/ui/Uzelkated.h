// The main window: owner of every control, and of the commands they run.
#pragma once

#include "ui/Lazy.h"

#include <QMainWindow>
#include <functional>
#include <optional>
#include <string>

namespace zelkated {
class ScriptRunner;
}

class DocumentEditor;
class DocumentPrinter;
class DocumentTab;
class FindDialog;
class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class QToolBar;
class SnapSplitter;
class StatusBar;

class TfrmZelkatEd : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmZelkatEd(QWidget *parent = nullptr);
    ~TfrmZelkatEd() override;

    // The compiler directory, without a final separator (roots excepted).
    std::string CompilerDir;

    // The controls, by their design names. Every menu item and tool button
    // is a QAction child of the window with its design name as objectName
    // and its tag as the int property "Tag".
    QToolBar *ToolBar = nullptr;
    QFrame *Panel = nullptr;
    QPlainTextEdit *memMensajes = nullptr;
    SnapSplitter *Splitter1 = nullptr;
    SnapSplitter *Splitter2 = nullptr;
    QWidget *pnLeft = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *edFindDef = nullptr;
    QListWidget *lbDef = nullptr;
    QTabWidget *PageControl = nullptr;
    DocumentEditor *ProgramEdit = nullptr;
    ::FindDialog *FindDialog = nullptr;
    // Made on first use: building a file dialog costs more than the whole
    // rest of the window.
    Lazy<QFileDialog> OpenDialog{[this] { return makeOpenDialog(); }};
    Lazy<QFileDialog> SaveDialog{[this] { return makeSaveDialog(); }};
    // Made on first print: a printer asks the print system about itself.
    Lazy<DocumentPrinter> SynEditPrint{[this] { return makeSynEditPrint(); }};

    StatusBar *statusPanels() const { return m_statusBar; }

    void LoadSettings();
    void SaveSettings();
    void SetupEditor(DocumentEditor *editor);

    // The document on the active page, looked up afresh by every command;
    // nullptr when no tab is open.
    DocumentTab *activeDocument() const;
    // Asks whether to save the active document when it is modified; Yes runs
    // Save with the caller's sender. False only when Yes left the document
    // modified (the save dialog cancelled, the write failed).
    bool ConfirmSave(QObject *sender);

    // Files named at start-up: Open's steps after its dialog, for one path.
    // Opens path in a new tab with sender as New's sender; false when it could
    // not be read, leaving the empty untitled tab a failed Open leaves.
    bool openDocumentFile(const QString &path, QObject *sender);

public slots:
    void SalirClick(QObject *sender);
    void tbNewClick(QObject *sender);
    void tbOpenClick(QObject *sender);
    void tbCloseClick(QObject *sender);
    void tbSaveClick(QObject *sender);
    void tbSaveAsClick(QObject *sender);
    void PageControlEnter(QObject *sender);
    void ProgramEditStatusChange(DocumentEditor *editor);
    // Editing, search and printing (MainWindowEditing.cpp)
    void evClipBoard(QObject *sender);
    void tbUndoClick(QObject *sender);
    void tbSearchClick(QObject *sender);
    void FindDialogFind(QObject *sender);
    void tbPrintClick(QObject *sender);
    // Build and run (MainWindowBuild.cpp)
    void tbCompLinkClick(QObject *sender);
    void tbRunClick(QObject *sender);
    // Ends the script under way, while the window waits for it.
    void DetenerClick(QObject *sender);
    void Parmetros2Click(QObject *sender);

    // Library browser (MainWindowLibrary.cpp)
    void edFindDefKeyPress(QObject *sender, QChar &key);
    void SearchLibraries();
    void ProgramEditKeyDown(QObject *sender, int key, Qt::KeyboardModifiers shift);
    void lbDefDblClick(QObject *sender);

    // Configuration and about windows (MainWindowDialogs.cpp)
    void tbConfigClick(QObject *sender);
    void AcercadeClick(QObject *sender);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate(QObject *sender);
    void FormDestroy(QObject *sender);

    void buildDesign();
    void buildMenu();
    void buildToolBar();
    void buildPanel();
    void bindCommands();
    void bindDocumentCommands();
    QFileDialog *makeFileDialog(const char *name);
    QFileDialog *makeOpenDialog();
    QFileDialog *makeSaveDialog();

    // MainWindowBuild.cpp: the active document's path once the save question
    // is answered; empty when there is nothing to build.
    QString pathToBuild(QObject *sender);

    // MainWindowDocuments.cpp
    std::optional<QString> askSaveFileName();
    void setDocumentPath(DocumentTab *document, const QString &path);
    void showMessage(const QString &text);

    // MainWindowLibrary.cpp
    void bindLibraryBrowser();
    bool openLibraryEntry(DocumentTab *document);

    // MainWindowEditing.cpp
    void bindEditingCommands();
    DocumentPrinter *makeSynEditPrint();
    // Build and run (MainWindowBuild.cpp)
    void bindBuildCommands();
    // Runs a script through command while the window waits, panel 3 telling
    // what runs; Esc and "Detener" stop it, a close request asks whether to
    // stop it and exit. The exit follows once the caller's handler is done.
    struct ScriptOutcome {
        bool started = false;
        bool stopped = false;
    };
    ScriptOutcome runWhileBusy(const QString &doing, const std::function<bool(const zelkated::ScriptRunner &)> &command);
    void askStopAndExit();
    // The stop of the script under way; empty while none runs.
    std::function<void()> m_stopScript;
    bool m_scriptStopped = false;
    bool m_exitAfterStop = false;
    // Puts the caret on the source position a messages line names; false
    // when it names none or names a file that is neither open nor on disk.
    bool jumpToMessage(const QString &messageLine);
    // The folder, with its separator, of the module built last: relative
    // file names in the messages are found there.
    std::string m_buildDir;

    StatusBar *m_statusBar = nullptr;
    // What the save dialog's file name holds between uses.
    QString m_saveFileName;
};

extern TfrmZelkatEd *frmZelkatEd;

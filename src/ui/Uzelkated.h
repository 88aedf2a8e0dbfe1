// The main window: owner of every control, and of the commands they run.
#pragma once

#include "ui/BuildController.h"
#include "ui/Lazy.h"

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelkated {
class DefinitionModules;
struct CompletionItem;
struct QualifiedName;
}
class CompletionList;
class DocumentEditor;
class DocumentPrinter;
class DocumentSet;
class DocumentTab;
class FindDialog;
class FindInFilesDialog;
class ModuleNavigator;
class NavigationHistory;
class OpenModules;
class QFileDialog;
class QFrame;
class QEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class MessagesPane;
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
    MessagesPane *memMensajes = nullptr;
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

    // The open documents, in tab order.
    DocumentSet *documents() const { return m_documents; }
    // Compile, link and run, and the last build's diagnostics.
    BuildController *builds() const { return m_builds; }
    // Where the jumps came from, for "Volver atrás".
    NavigationHistory *navigationHistory() const { return m_history; }

public slots:
    // The commands' handlers, each run with the menu item or tool button
    // chosen as its sender. A command is one row of the menu design in
    // Uzelkated.cpp and one handler here.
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
    void stop(QObject *sender);
    void Parmetros2Click(QObject *sender);
    // The next and the previous diagnostic of the last compile or link; a
    // beep when there is none, nothing at all with no document open.
    void nextError(QObject *sender);
    void previousError(QObject *sender);

    // Library browser (MainWindowLibrary.cpp)
    void edFindDefKeyPress(QObject *sender, QChar &key);
    void SearchLibraries();
    void ProgramEditKeyDown(QObject *sender, int key, Qt::KeyboardModifiers shift);
    void lbDefDblClick(QObject *sender);

    // Modules (MainWindowModules.cpp): the other half of the active module,
    // the declaration of the name at the caret, and back to where that was
    // asked; a beep when there is nowhere to go, nothing at all with no
    // document open. Ctrl+Space's list of the names that fit the caret.
    void switchCounterpart(QObject *sender);
    void goToDeclaration(QObject *sender);
    void goBack(QObject *sender);
    void complete(QObject *sender);

    // Find in the program's files, go to a line, go to a procedure of the
    // active module (Uzelkated.cpp); a beep when there is no document to go in.
    void findInFiles(QObject *sender);
    void goToLine(QObject *sender);
    void goToProcedure(QObject *sender);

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
    // Before a compile or link: the program's other open modules (those in
    // the built module's folder or a library folder) that are modified, saved
    // on Yes to one question. The names of those left unsaved; nullopt when
    // a save failed and nothing is to be built.
    std::optional<QStringList> saveModifiedModules(const QString &path);

    // MainWindowDocuments.cpp
    // The save dialog's choice; proposed, when given, is the file name offered.
    std::optional<QString> askSaveFileName(const QString &proposed = {});
    void showMessage(const QString &text);

    // MainWindowLibrary.cpp
    void bindLibraryBrowser();

    // MainWindowEditing.cpp
    void bindEditingCommands();
    DocumentPrinter *makeSynEditPrint();
    // Build and run (MainWindowBuild.cpp)
    void bindBuildCommands();
    // Runs a command's work while the window waits, panel 3 telling what
    // runs; Esc and "Detener" stop it, a close request asks whether to stop
    // it and exit. The exit follows once the command's handler is done.
    BuildController::ScriptOutcome runWhileBusy(const QString &doing, const BuildController::Work &work);
    void askStopAndExit();
    // The stop of the work under way; empty while none runs.
    std::function<void()> m_stopScript;
    bool m_scriptStopped = false;
    bool m_exitAfterStop = false;

    // Modules (MainWindowModules.cpp): the completion list's keys and
    // Ctrl+click. A key or a click of these commands in a document editor is taken by them and
    // reaches nothing else.
    void bindModuleCommands();
    bool moduleCommandKey(DocumentEditor *editor, QKeyEvent *event);
    bool moduleCommandClick(DocumentEditor *editor, QEvent *event);
    std::vector<zelkated::CompletionItem> completionsFor(DocumentEditor *editor, const zelkated::QualifiedName &typed);
    // The definition modules the documents import, each read once.
    std::unique_ptr<zelkated::DefinitionModules> m_definitions;
    CompletionList *m_completion = nullptr;
    ModuleNavigator *m_navigator = nullptr;
    OpenModules *m_modules = nullptr;

    DocumentSet *m_documents = nullptr;
    NavigationHistory *m_history = nullptr;
    BuildController *m_builds = nullptr;
    // Keeps its choices from one find in files to the next.
    FindInFilesDialog *m_findInFilesDialog = nullptr;
    StatusBar *m_statusBar = nullptr;
    // What the save dialog's file name holds between uses.
    QString m_saveFileName;
};

extern TfrmZelkatEd *frmZelkatEd;

// The main window's document commands: New, Open, Close, Save, Save As, and the save question.
#include "ui/Uzelkated.h"

#include "core/ExecutableDir.h"
#include "core/Modula2Module.h"
#include "editor/DocumentEditor.h"
#include "editor/QtBytes.h"
#include "ui/DebugController.h"
#include "ui/DocumentSet.h"
#include "ui/DocumentTab.h"
#include "ui/NavigationHistory.h"
#include "ui/OpenModules.h"
#include "ui/StatusBar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>

using namespace zelkated;

namespace {

QString templatePath()
{
    return fromNativePath(fileBesideExecutable("nuevo.txt"));
}

// "Media.mod" for a text headed MODULE Media or IMPLEMENTATION MODULE Media,
// "Media.def" for DEFINITION MODULE Media: the name gm2 wants the file to
// have. Empty without a heading.
QString fileNameFromHeading(const DocumentEditor *editor)
{
    const Modula2Module module = OpenModules::read(editor);
    if (module.kind == Modula2Module::Kind::Unknown || module.name.empty())
        return {};
    const char *extension = module.kind == Modula2Module::Kind::Definition ? ".def" : ".mod";
    return fromNativePath(module.name) + extension;
}

} // namespace

DocumentTab *TfrmZelkatEd::activeDocument() const
{
    return m_documents->active();
}

void TfrmZelkatEd::showMessage(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool TfrmZelkatEd::ConfirmSave(QObject *sender)
{
    DocumentTab *document = activeDocument();
    if (!document || !document->editor()->isModified())
        return true;
    QMessageBox box(QMessageBox::Warning, "Atención...",
                    document->path() + "\n\rNo se guardó. ¿Guardar ahora?",
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName("ConfirmSave");
    box.setTextFormat(Qt::PlainText);
    if (box.exec() != QMessageBox::Yes)
        return true;
    tbSaveClick(sender);
    // Still modified after Yes: the save dialog was cancelled or the write failed.
    return !document->editor()->isModified();
}

std::optional<QString> TfrmZelkatEd::askSaveFileName(const QString &proposed)
{
    // The dialog's file name persists between uses: a confirmed choice
    // replaces it, a cancelled dialog leaves it as it was. A proposed name
    // takes its place in the same folder, for this use only.
    SaveDialog->selectNameFilter(SaveDialog->nameFilters().value(0));
    const QString offered = proposed.isEmpty() || m_saveFileName.isEmpty()
                                ? (proposed.isEmpty() ? m_saveFileName : proposed)
                                : QFileInfo(m_saveFileName).dir().filePath(proposed);
    SaveDialog->selectFile(offered);
    // selectFile() ignores an empty name, which would leave a name typed
    // before a cancel in the box.
    if (offered.isEmpty()) {
        if (auto *nameEdit = SaveDialog->findChild<QLineEdit *>("fileNameEdit"))
            nameEdit->clear();
    }
    if (SaveDialog->exec() != QDialog::Accepted || SaveDialog->selectedFiles().isEmpty())
        return std::nullopt;
    m_saveFileName = QDir::toNativeSeparators(SaveDialog->selectedFiles().constFirst());
    return m_saveFileName;
}

// Only New from the tool bar or the menu fills the document from the template.
void TfrmZelkatEd::tbNewClick(QObject *sender)
{
    const QString name = sender ? sender->objectName() : QString();
    if (name != "tbNew" && name != "miNuevo") {
        m_documents->create();
        return;
    }
    if (!m_documents->open(templatePath(), {.asTemplate = true, .caption = {}}))
        m_statusBar->setPanelText(3, "No se pudo encontrar plantilla");
}

void TfrmZelkatEd::tbOpenClick(QObject *)
{
    OpenDialog->selectNameFilter(OpenDialog->nameFilters().value(0));
    if (OpenDialog->exec() != QDialog::Accepted || OpenDialog->selectedFiles().isEmpty())
        return;
    m_documents->open(QDir::toNativeSeparators(OpenDialog->selectedFiles().constFirst()));
}

void TfrmZelkatEd::tbCloseClick(QObject *sender)
{
    DocumentTab *document = activeDocument();
    if (!document)
        return;
    if (ConfirmSave(sender))
        m_documents->close(document);
}

void TfrmZelkatEd::tbSaveClick(QObject *)
{
    DocumentTab *document = activeDocument();
    if (!document)
        return;
    if (document->isUntitled()) {
        const auto chosen = askSaveFileName(fileNameFromHeading(document->editor()));
        if (!chosen)
            return;
        m_documents->rename(document, *chosen);
    }
    if (const auto error = m_documents->save(document, DocumentSet::AfterSave::ClearModified)) {
        showMessage("Fallo al guardar...");
        showMessage(*error);
        showMessage(document->path());
    }
}

void TfrmZelkatEd::tbSaveAsClick(QObject *)
{
    DocumentTab *document = activeDocument();
    if (!document)
        return;
    if (!document->isUntitled())
        m_saveFileName = document->path();
    const auto chosen = askSaveFileName();
    if (!chosen)
        return;
    m_documents->rename(document, *chosen);
    // Save As leaves the modified flag as it was, even after a good write.
    if (m_documents->save(document, DocumentSet::AfterSave::KeepModified))
        showMessage("Fallo al guardar...");
}

void TfrmZelkatEd::closeEvent(QCloseEvent *event)
{
    if (!askStopDebugging()) {
        event->ignore();
        return;
    }
    // Every modified document is asked about, in tab order, its tab made
    // active; one whose Yes did not end in a save keeps the window open.
    for (DocumentTab *document : m_documents->documents()) {
        if (!document->editor()->isModified())
            continue;
        m_documents->activate(document);
        if (!ConfirmSave(this)) {
            event->ignore();
            return;
        }
    }
    m_debug->stop();
    event->accept();
}

void TfrmZelkatEd::PageControlEnter(QObject *)
{
    if (DocumentTab *document = activeDocument())
        document->editor()->setFocus();
}

void TfrmZelkatEd::bindDocumentCommands()
{
    m_documents = new DocumentSet(PageControl, [this](DocumentEditor *editor) { SetupEditor(editor); }, this);
    m_history = new NavigationHistory(m_documents, this);
    // The user choosing another tab, or the focus coming into the tab
    // control from outside it, puts the focus into the active editor.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlEnter(PageControl); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (now && PageControl->isAncestorOf(now) && !(old && PageControl->isAncestorOf(old)))
            PageControlEnter(PageControl);
    });
}

// The main window's document commands: New, Open, Close, Save, Save As, and the save question.
#include "ui/Uzelkated.h"

#include "core/ExecutableDir.h"
#include "core/PathRules.h"
#include "core/platform/Platform.h"
#include "editor/DocumentEditor.h"
#include "editor/DocumentFile.h"
#include "editor/QtBytes.h"
#include "ui/DocumentTab.h"
#include "ui/StatusBar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QTabWidget>

using namespace zelkated;

namespace {

QString fileNamePartOf(const QString &path)
{
    return fromNativePath(fileNamePart(nativePath(path), platform::pathRules()));
}

QString templatePath()
{
    return fromNativePath(fileBesideExecutable("nuevo.txt"));
}

} // namespace

DocumentTab *TfrmZelkatEd::activeDocument() const
{
    return qobject_cast<DocumentTab *>(PageControl->currentWidget());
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

std::optional<QString> TfrmZelkatEd::askSaveFileName()
{
    // The dialog's file name persists between uses: a confirmed choice
    // replaces it, a cancelled dialog leaves it as it was.
    SaveDialog->selectNameFilter(SaveDialog->nameFilters().value(0));
    SaveDialog->selectFile(m_saveFileName);
    // selectFile() ignores an empty name, which would leave a name typed
    // before a cancel in the box.
    if (m_saveFileName.isEmpty()) {
        if (auto *nameEdit = SaveDialog->findChild<QLineEdit *>("fileNameEdit"))
            nameEdit->clear();
    }
    if (SaveDialog->exec() != QDialog::Accepted || SaveDialog->selectedFiles().isEmpty())
        return std::nullopt;
    m_saveFileName = QDir::toNativeSeparators(SaveDialog->selectedFiles().constFirst());
    return m_saveFileName;
}

void TfrmZelkatEd::setDocumentPath(DocumentTab *document, const QString &path)
{
    document->setPath(path);
    PageControl->setTabText(PageControl->indexOf(document), fileNamePartOf(path));
}

void TfrmZelkatEd::tbNewClick(QObject *sender)
{
    auto *document = new DocumentTab(PageControl);
    {
        // Choosing a page from code is no change of the user's: the focus
        // moves only where this command says.
        const QSignalBlocker blocker(PageControl);
        PageControl->setCurrentIndex(PageControl->addTab(document, QString()));
    }
    DocumentEditor *editor = document->editor();
    SetupEditor(editor);
    editor->setFocus();
    const QString name = sender ? sender->objectName() : QString();
    if (name == "tbNew" || name == "miNuevo") {
        if (!loadDocumentFile(editor, templatePath()))
            m_statusBar->setPanelText(3, "No se pudo encontrar plantilla");
    }
}

void TfrmZelkatEd::tbOpenClick(QObject *sender)
{
    OpenDialog->selectNameFilter(OpenDialog->nameFilters().value(0));
    if (OpenDialog->exec() != QDialog::Accepted || OpenDialog->selectedFiles().isEmpty())
        return;
    openDocumentFile(QDir::toNativeSeparators(OpenDialog->selectedFiles().constFirst()), sender);
}

bool TfrmZelkatEd::openDocumentFile(const QString &path, QObject *sender)
{
    return openDocumentFile(nativePath(path), sender);
}

bool TfrmZelkatEd::openDocumentFile(const std::string &path, QObject *sender)
{
    tbNewClick(sender);
    DocumentTab *document = activeDocument();
    if (!document)
        return false;
    if (!loadDocumentFile(document->editor(), path)) {
        // A file that cannot be read leaves an empty untitled tab, silently.
        document->editor()->clear();
        return false;
    }
    setDocumentPath(document, fromNativePath(path));
    document->editor()->setFocus();
    return true;
}

void TfrmZelkatEd::newDocumentFile(const QString &path)
{
    tbNewClick(nullptr);
    if (DocumentTab *document = activeDocument()) {
        setDocumentPath(document, path);
        document->editor()->setFocus();
    }
}

void TfrmZelkatEd::tbCloseClick(QObject *sender)
{
    DocumentTab *document = activeDocument();
    if (!document)
        return;
    if (!ConfirmSave(sender))
        return;
    const int closing = PageControl->indexOf(document);
    // The page before the closing one becomes active; after the first, the last.
    const int next = closing > 0 ? closing - 1 : PageControl->count() - 2;
    {
        const QSignalBlocker blocker(PageControl);
        PageControl->removeTab(closing);
        delete document;
        if (next >= 0)
            PageControl->setCurrentIndex(next);
    }
}

void TfrmZelkatEd::tbSaveClick(QObject *)
{
    DocumentTab *document = activeDocument();
    if (!document)
        return;
    if (document->isUntitled()) {
        const auto chosen = askSaveFileName();
        if (!chosen)
            return;
        setDocumentPath(document, *chosen);
    }
    if (const auto error = saveDocumentFile(document->editor(), document->path())) {
        showMessage("Fallo al guardar...");
        showMessage(*error);
        showMessage(document->path());
        return;
    }
    document->editor()->setModified(false);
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
    setDocumentPath(document, *chosen);
    // Save As leaves the modified flag as it was, even after a good write.
    if (saveDocumentFile(document->editor(), document->path()))
        showMessage("Fallo al guardar...");
}

void TfrmZelkatEd::closeEvent(QCloseEvent *event)
{
    // Every modified document is asked about, in tab order, its tab made
    // active; one whose Yes did not end in a save keeps the window open.
    for (int i = 0; i < PageControl->count(); ++i) {
        auto *document = qobject_cast<DocumentTab *>(PageControl->widget(i));
        if (!document || !document->editor()->isModified())
            continue;
        {
            const QSignalBlocker blocker(PageControl);
            PageControl->setCurrentIndex(i);
        }
        if (!ConfirmSave(this)) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

void TfrmZelkatEd::PageControlEnter(QObject *)
{
    if (DocumentTab *document = activeDocument())
        document->editor()->setFocus();
}

void TfrmZelkatEd::bindDocumentCommands()
{
    // The user choosing another tab, or the focus coming into the tab
    // control from outside it, puts the focus into the active editor.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlEnter(PageControl); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (now && PageControl->isAncestorOf(now) && !(old && PageControl->isAncestorOf(old)))
            PageControlEnter(PageControl);
    });
}

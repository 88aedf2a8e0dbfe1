// The main window's editing commands: cut, copy, paste, undo, find, find again and print.
#include "ui/Uzelkated.h"

#include "core/platform/Platform.h"
#include "editor/DocumentEditor.h"
#include "editor/QtBytes.h"
#include "ui/DocumentPrinter.h"
#include "ui/DocumentTab.h"
#include "ui/FindDialog.h"

#include <exception>

using namespace zelkated;

namespace {

enum ClipboardTag { Cut = 1, Copy = 2, Paste = 3 };

} // namespace

void TfrmZelkatEd::bindEditingCommands()
{
    connect(FindDialog, &FindDialog::find, this, [this] { FindDialogFind(FindDialog); });
}

DocumentPrinter *TfrmZelkatEd::makeSynEditPrint()
{
    return new DocumentPrinter(this);
}

// The senders are told apart by their tag alone, so a menu item and the
// tool button with the same tag do the same.
void TfrmZelkatEd::evClipBoard(QObject *sender)
{
    DocumentTab *document = activeDocument();
    if (!document)
        return;
    DocumentEditor *editor = document->editor();
    switch (sender ? sender->property("Tag").toInt() : 0) {
    case Cut:
        editor->cut();
        break;
    case Copy:
        editor->copy();
        break;
    case Paste:
        editor->paste();
        break;
    default:
        break;
    }
}

void TfrmZelkatEd::tbUndoClick(QObject *)
{
    if (DocumentTab *document = activeDocument())
        document->editor()->undo();
}

void TfrmZelkatEd::tbSearchClick(QObject *)
{
    if (!activeDocument())
        return;
    FindDialog->show();
    FindDialog->raise();
    FindDialog->activateWindow();
}

// Forward from the caret to the end, never wrapping; the hit is selected
// with the caret after it, so the next search starts behind it.
void TfrmZelkatEd::FindDialogFind(QObject *)
{
    DocumentTab *document = activeDocument();
    if (!document)
        return;
    const QString wanted = FindDialog->findText();
    const std::string needle = to1252(wanted);
    // A character outside 1252 (written "?") occurs in no 1252 document.
    if (from1252(needle) != wanted || !document->editor()->findForward(needle))
        platform::informationBeep();
}

void TfrmZelkatEd::tbPrintClick(QObject *)
{
    DocumentTab *document = activeDocument();
    if (!document)
        return;
    bool printed = false;
    try {
        printed = SynEditPrint->print(document->editor()->documentBytes(), ProgramEdit->font(),
                                      ProgramEdit->fontPointSize());
    } catch (const std::exception &) {
        printed = false;
    }
    if (!printed)
        showMessage("Fallo al Imprimir...");
}

// The main window's editing commands: cut, copy, paste, undo, find, find again and print.
#include "ui/Uzelkated.h"

#include "core/Text1252.h"
#include "core/TextSearch.h"
#include "core/platform/Platform.h"
#include "editor/DocumentEditor.h"
#include "editor/QtBytes.h"
#include "ui/DocumentPrinter.h"
#include "ui/DocumentTab.h"
#include "ui/FindDialog.h"

#include <algorithm>
#include <exception>
#include <string>
#include <string_view>

using namespace zelkated;

namespace {

enum ClipboardTag { Cut = 1, Copy = 2, Paste = 3 };

constexpr long kFindBlockBytes = 1 << 20;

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
// with the caret after it, so the next search starts behind it. The text is
// searched in blocks of whole lines: a near hit costs little, and a hit's
// place is counted in characters from the start of its block only.
void TfrmZelkatEd::FindDialogFind(QObject *)
{
    DocumentTab *document = activeDocument();
    if (!document)
        return;
    DocumentEditor *editor = document->editor();
    const QString wanted = FindDialog->findText();
    const std::string needle = to1252(wanted);
    // Lines are searched one by one: a line break is never part of a hit.
    // A character outside 1252 (written "?") occurs in no 1252 document.
    if (needle.empty() || needle.find_first_of("\r\n") != std::string::npos || from1252(needle) != wanted) {
        platform::informationBeep();
        return;
    }
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const auto *text = static_cast<const char *>(editor->SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    long blockStart = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    std::string block;
    while (blockStart < length) {
        const long line = editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, std::min(blockStart + kFindBlockBytes, length));
        const long nextLine = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line + 1);
        const long blockEnd = nextLine < 0 ? length : nextLine;
        // One 1252 byte for each character of the editor's UTF-8.
        block.clear();
        append1252FromUtf8(block, std::string_view(text + blockStart, std::size_t(blockEnd - blockStart)));
        const std::size_t hit = findCaseFolded1252(block, needle);
        if (hit != std::string::npos) {
            const long start = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONRELATIVE, blockStart, long(hit));
            const long end = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONRELATIVE, start, long(needle.size()));
            editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, start, end);
            return;
        }
        blockStart = blockEnd;
    }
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

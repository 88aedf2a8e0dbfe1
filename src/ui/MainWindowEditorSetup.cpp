// Setting up a new document editor from the prototype editor: font, colouring, tabs and handlers.
#include "ui/Uzelkated.h"

#include "editor/DocumentEditor.h"
#include "editor/Modula2Lexer.h"
#include "ui/EventHook.h"

#include <QKeyEvent>

// A QScintilla lexer serves one editor: it styles only the editor it was
// last attached to, and an editor that goes detaches it from all. So each
// document gets a Modula-2 lexer of its own, configured as every one is.
void TfrmZelkatEd::SetupEditor(DocumentEditor *editor)
{
    editor->setFont(ProgramEdit->font());
    editor->setFontPointSize(ProgramEdit->fontPointSize());
    editor->setLexer(new Modula2Lexer(editor));
    editor->setGutterLeftOffset(0);
    editor->setTabWidth(4);
    editor->setWantTabs(true);
    connect(editor, &DocumentEditor::statusChange, this, [this, editor] { ProgramEditStatusChange(editor); });
    connect(editor, &DocumentEditor::keyDown, this, [this, editor](QKeyEvent *event) {
        if (moduleCommandKey(editor, event))
            event->accept();
        else
            ProgramEditKeyDown(editor, event->key(), event->modifiers());
    });
    new EventHook(editor->viewport(), [this, editor](QEvent *event) { return moduleCommandClick(editor, event); });
}

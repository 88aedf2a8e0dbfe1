// The document editor's undo history of limited length, its modified flag, and loading whole texts.
#include "editor/DocumentEditor.h"

#include "core/Modula2Module.h"
#include "editor/QtBytes.h"

#include <algorithm>

// Scintilla keeps every undo step; the editor counts them, holds no more than
// UndoLimit of them within reach, and remembers when older ones fell out of
// reach. A step starts with the first change Scintilla marks as starting one.
void DocumentEditor::onModified(int position, int type, int linesAdded)
{
    if (!(type & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT)))
        return;
    if (linesAdded != 0 && !m_loading)
        followMarks(position, linesAdded);
    if (type & SC_MOD_INSERTTEXT)
        m_noLines = false;
    if (m_trackingLines) {
        const int line = int(SendScintilla(SCI_LINEFROMPOSITION, long(position)));
        m_firstTouched = std::min(m_firstTouched, line);
        m_lastTouched = std::max(m_lastTouched, line + std::max(0, linesAdded));
    }
    scheduleStatusReport();
    if (m_loading)
        return;
    if (type & SC_PERFORMED_USER) {
        m_redoSteps = 0;
        if (type & SC_STARTACTION)
            recordStep();
    } else if (type & SC_LASTSTEPINUNDOREDO) {
        if (type & SC_PERFORMED_UNDO) {
            --m_undoSteps;
            ++m_redoSteps;
        } else {
            --m_redoSteps;
            recordStep();
        }
    } else {
        return;
    }
    updateModifiedFlag();
}

void DocumentEditor::recordStep()
{
    if (m_undoSteps < UndoLimit)
        ++m_undoSteps;
    else
        m_stepsDropped = true;
}

void DocumentEditor::updateModifiedFlag()
{
    m_modified = m_undoSteps > 0 || m_stepsDropped;
    scheduleStatusReport();
}

void DocumentEditor::setModified(bool modified)
{
    m_modified = modified;
    // A save point makes the next edit a step of its own.
    if (!modified)
        SendScintilla(SCI_SETSAVEPOINT);
    scheduleStatusReport();
}

void DocumentEditor::undo()
{
    if (m_undoSteps > 0)
        QsciScintilla::undo();
}

void DocumentEditor::redo()
{
    if (m_redoSteps > 0)
        QsciScintilla::redo();
}

void DocumentEditor::replaceAllText(std::string_view utf8)
{
    m_loading = true;
    const bool readOnly = isReadOnly();
    SendScintilla(SCI_SETREADONLY, 0L);
    SendScintilla(SCI_CLEARALL);
    SendScintilla(SCI_MARKERDELETEALL, -1L);
    const bool hadBreakpoints = std::ranges::any_of(m_marks, [](const Mark &mark) {
        return mark.category == MarkCategory::Breakpoint;
    });
    forgetAllMarks();
    SendScintilla(SCI_APPENDTEXT, uintptr_t(utf8.size()), utf8.empty() ? "" : utf8.data());
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETREADONLY, long(readOnly));
    m_loading = false;
    m_undoSteps = 0;
    m_redoSteps = 0;
    m_stepsDropped = false;
    setCaretPoint({0, 0});
    m_pendingChanges |= StatusChange::LinesReloaded;
    scheduleStatusReport();
    if (hadBreakpoints)
        emit breakpointsChanged();
}

void DocumentEditor::setDocumentBytes(std::string_view fileBytes)
{
    const zelkated::EditorText text = zelkated::editorTextFromFile(fileBytes);
    m_lineBreak = text.lineBreak;
    replaceAllText(text.utf8);
    m_noLines = text.noLines;
}

std::string_view DocumentEditor::utf8Text() const
{
    const auto *text = static_cast<const char *>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return {text, std::size_t(SendScintilla(SCI_GETLENGTH))};
}

std::string DocumentEditor::documentBytes() const
{
    return zelkated::fileBytesFromEditor(utf8Text(), m_lineBreak, m_noLines);
}

zelkated::SourceStart DocumentEditor::documentStart(std::size_t n) const
{
    const long length = SendScintilla(SCI_GETLENGTH);
    // Cut after a whole character (a CR LF pair is one).
    const long end = long(n) >= length || n == 0 ? std::min(length, long(n)) : SendScintilla(SCI_POSITIONAFTER, long(n) - 1);
    std::string utf8(std::size_t(end), '\0');
    SendScintilla(SCI_GETTEXTRANGE, 0L, end, utf8.data());
    const bool whole = end >= length;
    std::string bytes = zelkated::fileBytesFromEditor(utf8, m_lineBreak, whole ? m_noLines : end == 0);
    // The break written after the last line ends the file, not a cut: a
    // word cut short must not read as a whole one.
    if (!whole && end > 0)
        bytes.resize(bytes.size() - zelkated::lineBreakBytes(m_lineBreak).size());
    return {std::move(bytes), whole};
}

zelkated::EditorText DocumentEditor::editorText() const
{
    // Copied from both sides of the editor's gap as they lie: a pointer to
    // the whole text would first move the gap to the end, a move of every
    // byte after the caret now and back again at the next keystroke.
    const long length = SendScintilla(SCI_GETLENGTH);
    zelkated::EditorText text{std::string(std::size_t(length), '\0'), m_lineBreak, m_noLines};
    SendScintilla(SCI_GETTEXTRANGE, 0L, length, text.utf8.data());
    return text;
}

void DocumentEditor::setText(const QString &text)
{
    setDocumentBytes(to1252(text));
}

void DocumentEditor::clear()
{
    replaceAllText({});
    m_noLines = true;
}

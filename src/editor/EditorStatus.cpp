// The document editor's status: caret, modes and flags, reported once per update.
#include "editor/DocumentEditor.h"

// Gathers the editor's state into a Status and tells listeners which parts of it changed. Setters
// here change the state and then call scheduleStatusReport, which queues a single reportStatus;
// that compares a fresh snapshot with the last one reported and emits the differences as flags.
bool DocumentEditor::isOverwriteMode() const
{
    return SendScintilla(SCI_GETOVERTYPE);
}

void DocumentEditor::setOverwriteMode(bool overwrite)
{
    SendScintilla(SCI_SETOVERTYPE, long(overwrite));
    updateCaretStyle();
    scheduleStatusReport();
}

void DocumentEditor::setSelectionMode(SelectionMode mode)
{
    const TextPoint anchor = anchorPoint();
    const TextPoint caret = caretPoint();
    m_selectionMode = mode;
    // Applying the same points again reshapes the selection for the new mode. Line mode's widening
    // stays after a switch back, as the earlier points are not kept.
    if (anchor != caret)
        setSelectionPoints(anchor, caret);
    scheduleStatusReport();
}

void DocumentEditor::setReadOnly(bool readOnly)
{
    QsciScintilla::setReadOnly(readOnly);
    scheduleStatusReport();
}

// Counts from 1, as placeCaret does, while a TextPoint counts from 0.
int DocumentEditor::caretLine() const
{
    return caretPoint().line + 1;
}

int DocumentEditor::caretColumn() const
{
    return caretPoint().column + 1;
}

DocumentEditor::Status DocumentEditor::currentStatus() const
{
    Status status;
    status.anchor = anchorPoint();
    status.caret = caretPoint();
    status.rectangular = SendScintilla(SCI_SELECTIONISRECTANGLE);
    status.firstVisibleLine = SendScintilla(SCI_GETFIRSTVISIBLELINE);
    status.xOffset = SendScintilla(SCI_GETXOFFSET);
    status.overwrite = isOverwriteMode();
    status.modified = m_modified;
    status.readOnly = isReadOnly();
    status.selectionMode = m_selectionMode;
    return status;
}

// Every change of state asks for a report; the reports asked for while the
// editor updates become one, sent when control returns to the event loop.
// Focus changes alter none of the states, so they report nothing.
void DocumentEditor::scheduleStatusReport()
{
    if (m_reportQueued)
        return;
    m_reportQueued = true;
    QMetaObject::invokeMethod(this, &DocumentEditor::reportStatus, Qt::QueuedConnection);
}

void DocumentEditor::reportStatus()
{
    // Cleared first, so that a change made by a listener during the signal queues another report.
    m_reportQueued = false;
    const Status now = currentStatus();
    // A reference, so the stored status may be overwritten only after the last comparison.
    const Status &was = m_reportedStatus;
    StatusChanges changes = m_pendingChanges;
    m_pendingChanges = {};
    if (now.caret.line != was.caret.line)
        changes |= StatusChange::CaretY;
    if (now.caret.column != was.caret.column)
        changes |= StatusChange::CaretX;
    if (now.firstVisibleLine != was.firstVisibleLine || now.xOffset != was.xOffset)
        changes |= StatusChange::Scroll;
    // A bare caret's move is no selection change, but the loss of a selection is, hence the look
    // at both states. The rectangular flag catches a change of shape between the same two points.
    const bool selected = now.anchor != now.caret || was.anchor != was.caret;
    if (selected && (now.anchor != was.anchor || now.caret != was.caret || now.rectangular != was.rectangular))
        changes |= StatusChange::Selection;
    if (now.overwrite != was.overwrite)
        changes |= StatusChange::InsertMode;
    if (now.modified != was.modified)
        changes |= StatusChange::Modified;
    if (now.readOnly != was.readOnly)
        changes |= StatusChange::ReadOnly;
    if (now.selectionMode != was.selectionMode)
        changes |= StatusChange::SelectionMode;
    // Stored before the signal, so that later reports compare with what listeners were told.
    m_reportedStatus = now;
    if (changes)
        emit statusChange(changes);
}

// The document editor's mouse selection: column and line modes, and the last column.
#include "editor/DocumentEditor.h"

#include <QMouseEvent>

namespace {

// In column mode a drag selects a rectangle, as the modifier that QScintilla
// gives rectangles does: Ctrl, or Alt on macOS.
QMouseEvent rectangular(const QMouseEvent *event)
{
#ifdef Q_OS_MACOS
    const Qt::KeyboardModifier rectangle = Qt::AltModifier;
#else
    const Qt::KeyboardModifier rectangle = Qt::ControlModifier;
#endif
    return QMouseEvent(event->type(), event->position(), event->scenePosition(), event->globalPosition(),
                       event->button(), event->buttons(), event->modifiers() | rectangle,
                       event->pointingDevice());
}

} // namespace

void DocumentEditor::mousePressEvent(QMouseEvent *event)
{
    if (m_selectionMode == SelectionMode::Column && event->button() == Qt::LeftButton) {
        QMouseEvent press = rectangular(event);
        QsciScintilla::mousePressEvent(&press);
    } else {
        QsciScintilla::mousePressEvent(event);
    }
    clampCaretColumn();
}

void DocumentEditor::mouseMoveEvent(QMouseEvent *event)
{
    if (m_selectionMode == SelectionMode::Column && (event->buttons() & Qt::LeftButton)) {
        QMouseEvent move = rectangular(event);
        QsciScintilla::mouseMoveEvent(&move);
    } else {
        QsciScintilla::mouseMoveEvent(event);
    }
    clampCaretColumn();
}

void DocumentEditor::mouseReleaseEvent(QMouseEvent *event)
{
    QsciScintilla::mouseReleaseEvent(event);
    if (m_selectionMode == SelectionMode::Line && hasSelection())
        setSelectionPoints(anchorPoint(), caretPoint());
    clampCaretColumn();
}

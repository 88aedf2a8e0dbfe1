// The editor of one document: a QScintilla editor with the Modula-2 editing rules.
#include "editor/DocumentEditor.h"

#include <algorithm>

DocumentEditor::DocumentEditor(QWidget *parent)
    : QsciScintilla(parent)
{
}

void DocumentEditor::setFontPointSize(int size)
{
    m_fontPointSize = size;
    QFont drawn = font();
    drawn.setPointSize(std::clamp(size, MinDrawnPointSize, MaxDrawnPointSize));
    setFont(drawn);
}

// The editor of one document: a QScintilla editor with the Modula-2 editing rules.
#pragma once

#include <Qsci/qsciscintilla.h>

class DocumentEditor : public QsciScintilla
{
    Q_OBJECT
public:
    explicit DocumentEditor(QWidget *parent = nullptr);

    // The font size setting is kept as set, whatever whole number it is, and
    // drawn clamped to sizes the screen and the printer can use.
    static constexpr int MinDrawnPointSize = 4;
    static constexpr int MaxDrawnPointSize = 144;
    void setFontPointSize(int size);
    int fontPointSize() const { return m_fontPointSize; }

private:
    int m_fontPointSize = 10;
};

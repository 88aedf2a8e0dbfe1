// The editor of one document: a QScintilla editor with the Modula-2 editing rules.
#include "editor/DocumentEditor.h"

#include "editor/MarkNumbers.h"
#include "editor/Modula2Lexer.h"

#include <Qsci/qscicommandset.h>

#include <QCursor>
#include <QEvent>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

DocumentEditor::DocumentEditor(QWidget *parent)
    : QsciScintilla(parent)
{
    setUtf8(true);
    // Lines are held joined by LF whatever the file's convention; pasted
    // breaks are converted to it.
    SendScintilla(SCI_SETEOLMODE, SC_EOL_LF);
    // QScintilla's own menu is in English, and its commands would bypass the
    // editing rules; the document editor has no context menu.
    setContextMenuPolicy(Qt::NoContextMenu);
    standardCommands()->clearKeys();
    standardCommands()->clearAlternateKeys();
    SendScintilla(SCI_CLEARALLCMDKEYS);

    SendScintilla(SCI_SETTABWIDTH, 8);
    SendScintilla(SCI_SETUSETABS, 0L);
    SendScintilla(SCI_SETVIRTUALSPACEOPTIONS,
                  SCVS_USERACCESSIBLE | SCVS_RECTANGULARSELECTION | SCVS_NOWRAPLINESTART);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1L);
    setEdgeMode(EdgeLine);
    setEdgeColumn(RightEdgeColumn);
    setEdgeColor(QColor(192, 192, 192));

    setMarginWidth(0, 0);
    setMarginWidth(2, 0);
    setMarginType(1, SymbolMarginColor);
    setMarginWidth(1, GutterWidth);
    setMarginMarkerMask(1, int(MarkNumbers::maskOf(MarkNumbers::FirstBookmark, MarkNumbers::CurrentLineMarker)));
    setMarginBackgroundColor(1, palette().color(QPalette::Button));
    // A click in the gutter sets or removes a breakpoint on its line.
    setMarginSensitivity(1, true);
    connect(this, &QsciScintilla::marginClicked, this, [this](int, int line, Qt::KeyboardModifiers) {
        toggleBreakpointAt(line);
    });

    QFont font("Courier New", 10);
    font.setStyleHint(QFont::TypeWriter);
    setFont(font);
    updateCaretStyle();

    // The mouse resting on a diagnostic's mark shows its message.
    SendScintilla(SCI_SETMOUSEDWELLTIME, 500L);
    connect(this, &QsciScintillaBase::SCN_DWELLSTART, this, &DocumentEditor::showMarkTip);
    connect(this, &QsciScintillaBase::SCN_DWELLEND, this, [] { QToolTip::hideText(); });

    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char *, int, int linesAdded, int, int, int, int, int) {
                onModified(position, type, linesAdded);
            });
    // Painting reports what the mouse changed; edits, scrolling and the
    // editor's own commands report at once, shown or not.
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, &DocumentEditor::scheduleStatusReport);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &DocumentEditor::scheduleStatusReport);
    QScrollBar *vertical = verticalScrollBar();
    connect(vertical, &QScrollBar::valueChanged, this, &DocumentEditor::scheduleStatusReport);
    connect(vertical, &QScrollBar::valueChanged, this, [this, vertical] {
        if (vertical->isSliderDown())
            showScrollHint();
    });
    connect(vertical, &QScrollBar::sliderPressed, this, &DocumentEditor::showScrollHint);
    connect(vertical, &QScrollBar::sliderReleased, this, [] { QToolTip::hideText(); });

    m_reportedStatus = currentStatus();
}

void DocumentEditor::setFont(const QFont &font)
{
    m_font = font;
    if (font.pointSize() > 0)
        m_fontPointSize = font.pointSize();
    applyFont();
}

void DocumentEditor::setFontPointSize(int size)
{
    m_fontPointSize = size;
    applyFont();
}

void DocumentEditor::applyFont()
{
    m_font.setPointSize(std::clamp(m_fontPointSize, MinDrawnPointSize, MaxDrawnPointSize));
    QWidget::setFont(m_font);
    if (auto *modula2 = qobject_cast<Modula2Lexer *>(lexer()))
        modula2->setBaseFont(m_font);
    else
        QsciScintilla::setFont(m_font);
    updateScrollWidth();
    defineBookmarkMarkers();
    defineMarkMarkers();
}

void DocumentEditor::setLexer(QsciLexer *lexer)
{
    if (auto *modula2 = qobject_cast<Modula2Lexer *>(lexer))
        modula2->setBaseFont(m_font);
    QsciScintilla::setLexer(lexer);
    // Detaching a lexer resets every style, the default one included, whose
    // font measures the columns past the end of a line.
    if (!lexer)
        QsciScintilla::setFont(m_font);
    updateScrollWidth();
}

void DocumentEditor::setGutterLeftOffset(int offset)
{
    m_gutterLeftOffset = offset;
    defineBookmarkMarkers();
    defineMarkMarkers();
}

void DocumentEditor::updateCaretStyle()
{
    SendScintilla(SCI_SETCARETSTYLE, isOverwriteMode() ? CARETSTYLE_BLOCK : CARETSTYLE_LINE);
}

void DocumentEditor::changeEvent(QEvent *event)
{
    QsciScintilla::changeEvent(event);
    // QScintilla resets the caret to a line when the editor is enabled again.
    if (event->type() == QEvent::EnabledChange && isEnabled())
        updateCaretStyle();
}

// The horizontal scroll range covers the columns the caret can reach.
void DocumentEditor::updateScrollWidth()
{
    const long columnWidth = SendScintilla(SCI_TEXTWIDTH, STYLE_DEFAULT, "M");
    SendScintilla(SCI_SETSCROLLWIDTH, std::max(1L, columnWidth * MaxColumn));
}

void DocumentEditor::showScrollHint()
{
    QScrollBar *vertical = verticalScrollBar();
    const long topLine = SendScintilla(SCI_DOCLINEFROMVISIBLE, SendScintilla(SCI_GETFIRSTVISIBLELINE));
    const QPoint at(vertical->mapToGlobal(QPoint(0, 0)).x(), QCursor::pos().y());
    QToolTip::showText(at, QString("Top Line: %1").arg(topLine + 1), vertical);
}

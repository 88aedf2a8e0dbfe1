// The messages pane: the toolchain's output, one line per output line, with the message gone to highlighted.
#include "ui/MessagesPane.h"

#include "editor/QuietChangeNotices.h"

#include <QEvent>
#include <QMouseEvent>

#include <algorithm>

namespace {

// The marker that paints the highlighted line's background, and the
// indicator that paints its text.
constexpr int HighlightMarker = 0;
constexpr int HighlightIndicator = 8;

} // namespace

MessagesPane::MessagesPane(QWidget *parent)
    : QsciScintilla(parent)
{
    // Without a byte of style per byte of text, a document costs its bytes
    // and its line starts.
    const long document = SendScintilla(SCI_CREATEDOCUMENT, 0L, long(SC_DOCUMENTOPTION_STYLES_NONE));
    SendScintilla(SCI_SETDOCPOINTER, 0L, document);
    SendScintilla(SCI_RELEASEDOCUMENT, 0L, document);
    setUtf8(true);
    setWrapMode(WrapNone);
    // The horizontal scroll bar follows the longest line shown so far.
    SendScintilla(SCI_SETSCROLLWIDTH, 1L);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1L);
    setMarginWidth(1, 0);
    // The shown lines keep their layout while a build adds lines below
    // them, so that painting meanwhile does not measure them over again.
    SendScintilla(SCI_SETLAYOUTCACHE, long(SC_CACHE_PAGE));
    markerDefine(Background, HighlightMarker);
    SendScintilla(SCI_INDICSETSTYLE, HighlightIndicator, long(INDIC_TEXTFORE));
    applyPalette();
}

void MessagesPane::applyPalette()
{
    // The window's font and colours, as its other text boxes have them.
    QsciScintilla::setFont(font());
    setPaper(palette().color(QPalette::Base));
    setColor(palette().color(QPalette::Text));
    setSelectionBackgroundColor(palette().color(QPalette::Highlight));
    setSelectionForegroundColor(palette().color(QPalette::HighlightedText));
    setMarkerBackgroundColor(palette().color(QPalette::Highlight), HighlightMarker);
    SendScintilla(SCI_INDICSETFORE, HighlightIndicator, palette().color(QPalette::HighlightedText));
}

void MessagesPane::changeEvent(QEvent *event)
{
    QsciScintilla::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        applyPalette();
}

// What a build adds or takes away is not the user's edit: it is not undone,
// and it is not announced change by change (each announcement counts the
// characters from the start of the text, which made adding lines cost as
// much as all the lines before them).
void MessagesPane::appendUtf8(std::string_view utf8)
{
    const QuietChangeNotices quiet(this);
    SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
    SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(utf8.size()), utf8.data());
    SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
}

void MessagesPane::reserve(qint64 bytes)
{
    SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(length() + std::max<qint64>(bytes, 0)));
}

void MessagesPane::appendLines(const QString &lines)
{
    if (length() > 0)
        appendUtf8("\n");
    const QByteArray utf8 = lines.toUtf8();
    appendUtf8(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

void MessagesPane::clear()
{
    const QuietChangeNotices quiet(this);
    SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
    SendScintilla(SCI_CLEARALL);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
}

int MessagesPane::lineCount() const
{
    return length() > 0 ? lines() : 0;
}

QString MessagesPane::lineText(int line) const
{
    QString text = QsciScintilla::text(line);
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    return text;
}

void MessagesPane::highlightLine(int line)
{
    markerDeleteAll(HighlightMarker);
    SendScintilla(SCI_SETINDICATORCURRENT, HighlightIndicator);
    SendScintilla(SCI_INDICATORCLEARRANGE, 0L, long(length()));
    if (line < 0 || line >= lineCount())
        return;
    markerAdd(line, HighlightMarker);
    const long start = SendScintilla(SCI_POSITIONFROMLINE, line);
    SendScintilla(SCI_INDICATORFILLRANGE, start, SendScintilla(SCI_GETLINEENDPOSITION, line) - start);
    setCursorPosition(line, 0);
    ensureLineVisible(line);
}

int MessagesPane::highlightedLine() const
{
    return int(SendScintilla(SCI_MARKERNEXT, 0L, long(1 << HighlightMarker)));
}

bool MessagesPane::focusNextPrevChild(bool next)
{
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void MessagesPane::mouseDoubleClickEvent(QMouseEvent *event)
{
    QsciScintilla::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    const long position = SendScintilla(SCI_POSITIONFROMPOINTCLOSE, at.x(), long(at.y()));
    if (position < 0)
        return;
    const long start = SendScintilla(SCI_WORDSTARTPOSITION, static_cast<unsigned long>(position), 1L);
    const long end = SendScintilla(SCI_WORDENDPOSITION, static_cast<unsigned long>(position), 1L);
    if (start < end)
        SendScintilla(SCI_SETSEL, static_cast<unsigned long>(start), end);
}

// The document editor's ten bookmarks: a numbered square in the gutter, set, moved, removed and visited.
#include "editor/DocumentEditor.h"

#include "editor/MarkNumbers.h"

#include <QPainter>

#include <algorithm>

namespace {

// Keeps each bookmark as a Scintilla marker with its own number, so edits carry its line along,
// while the column it was set at waits in m_bookmarkColumns. toggleBookmark writes both, and
// gotoBookmark reads them back through bookmarkLine, which asks Scintilla for the line each time.
static_assert(MarkNumbers::LastBookmark - MarkNumbers::FirstBookmark + 1 == DocumentEditor::BookmarkCount);

int bookmarkMarker(int n)
{
    return MarkNumbers::FirstBookmark + n;
}

} // namespace

void DocumentEditor::defineBookmarkMarkers()
{
    for (int n = 0; n < BookmarkCount; ++n) {
        defineImageMarker(bookmarkMarker(n), m_gutterLeftOffset, [n, this](QPainter &painter, const QRect &square) {
            QFont digitFont(m_font);
            // The smallest square defineImageMarker hands over is 6 high, which would give 4
            // pixels; the digit is held at 5.
            digitFont.setPixelSize(std::max(5, square.height() - 2));
            digitFont.setBold(true);
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setPen(Qt::black);
            painter.setBrush(QColor(255, 255, 192));
            painter.drawRect(square);
            painter.setFont(digitFont);
            painter.drawText(square, Qt::AlignCenter, QString::number(n));
        });
    }
}

int DocumentEditor::bookmarkLine(int n) const
{
    if (n < 0 || n >= BookmarkCount)
        return -1;
    // A mask of one bit finds this bookmark alone; Scintilla answers -1 when no line carries it.
    return int(SendScintilla(SCI_MARKERNEXT, 0UL, long(1) << bookmarkMarker(n)));
}

void DocumentEditor::toggleBookmark(int n)
{
    if (n < 0 || n >= BookmarkCount)
        return;
    const TextPoint caret = caretPoint();
    // Must be asked before the marker is deleted, or a second press on the line would set the
    // bookmark again.
    const bool here = bookmarkLine(n) == caret.line;
    SendScintilla(SCI_MARKERDELETEALL, bookmarkMarker(n));
    if (here)
        return;
    SendScintilla(SCI_MARKERADD, caret.line, long(bookmarkMarker(n)));
    m_bookmarkColumns[std::size_t(n)] = caret.column;
}

void DocumentEditor::gotoBookmark(int n)
{
    const int line = bookmarkLine(n);
    if (line >= 0)
        setCaretPoint({line, m_bookmarkColumns[std::size_t(n)]});
}

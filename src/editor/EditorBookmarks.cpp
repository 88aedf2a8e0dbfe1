// The document editor's ten bookmarks: a numbered square in the gutter, set, moved, removed and visited.
#include "editor/DocumentEditor.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

// Scintilla draws a marker image centred in the gutter; an image as wide as
// the gutter puts the square where the left offset says.
void DocumentEditor::defineBookmarkMarkers()
{
    const int height = std::max(8, int(SendScintilla(SCI_TEXTHEIGHT, 0L)));
    const int side = std::clamp(height - 2, 7, 14);
    const int left = std::clamp(m_gutterLeftOffset, 0, GutterWidth - side);
    QFont digitFont(m_font);
    digitFont.setPixelSize(std::max(5, side - 3));
    digitFont.setBold(true);
    for (int n = 0; n < BookmarkCount; ++n) {
        QImage image(GutterWidth, height, QImage::Format_RGBA8888);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        const QRect square(left, (height - side) / 2, side - 1, side - 1);
        painter.setPen(Qt::black);
        painter.setBrush(QColor(255, 255, 192));
        painter.drawRect(square);
        painter.setFont(digitFont);
        painter.drawText(square, Qt::AlignCenter, QString::number(n));
        painter.end();
        SendScintilla(SCI_RGBAIMAGESETWIDTH, image.width());
        SendScintilla(SCI_RGBAIMAGESETHEIGHT, image.height());
        SendScintilla(SCI_MARKERDEFINERGBAIMAGE, n, image);
    }
}

int DocumentEditor::bookmarkLine(int n) const
{
    if (n < 0 || n >= BookmarkCount)
        return -1;
    return int(SendScintilla(SCI_MARKERNEXT, 0UL, long(1) << n));
}

void DocumentEditor::toggleBookmark(int n)
{
    if (n < 0 || n >= BookmarkCount)
        return;
    const TextPoint caret = caretPoint();
    const bool here = bookmarkLine(n) == caret.line;
    SendScintilla(SCI_MARKERDELETEALL, n);
    if (here)
        return;
    SendScintilla(SCI_MARKERADD, caret.line, long(n));
    m_bookmarkColumns[std::size_t(n)] = caret.column;
}

void DocumentEditor::gotoBookmark(int n)
{
    const int line = bookmarkLine(n);
    if (line >= 0)
        setCaretPoint({line, m_bookmarkColumns[std::size_t(n)]});
}

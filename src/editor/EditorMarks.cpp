// The document editor's diagnostic marks: a symbol in the gutter, a squiggle under the word, the message on hover.
#include "editor/DocumentEditor.h"

#include "editor/MarkNumbers.h"
#include "editor/QtBytes.h"
#include "editor/QuietChangeNotices.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>

using zelkated::Severity;

namespace {

struct MarkStyle {
    MarkNumbers::Marker marker;
    MarkNumbers::Indicator indicator;
    QColor colour;
};

MarkStyle markStyle(Severity severity)
{
    switch (severity) {
    case Severity::Error:
    case Severity::Runtime:
        return {MarkNumbers::ErrorMarker, MarkNumbers::ErrorIndicator, QColor(0xD0, 0x10, 0x10)};
    case Severity::Warning:
        return {MarkNumbers::WarningMarker, MarkNumbers::WarningIndicator, QColor(0xE8, 0x9A, 0x00)};
    case Severity::Note:
    case Severity::Match:
        break;
    }
    return {MarkNumbers::NoteMarker, MarkNumbers::NoteIndicator, QColor(0x80, 0x80, 0x80)};
}

constexpr Severity severities[] = {Severity::Error, Severity::Warning, Severity::Note};

bool isIdentifierByte(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Byte offsets of a mark's squiggle in its line's UTF-8 text.
struct Span {
    std::size_t from = 0;
    std::size_t to = 0;
};

// Without a column, the line from its first non-blank; with one, the word
// that starts at that character, or the one character there when no word
// does; a column past the end takes the line's last character.
Span squiggleSpan(std::string_view line, int column)
{
    const std::size_t end = line.size();
    const auto next = [&](std::size_t at) {
        do
            ++at;
        while (at < end && isContinuationByte(line[at]));
        return at;
    };
    Span span;
    if (column < 0) {
        while (span.from < end && static_cast<unsigned char>(line[span.from]) <= ' ')
            ++span.from;
        span.to = end;
        return span;
    }
    for (int character = 0; character < column && span.from < end; ++character)
        span.from = next(span.from);
    if (span.from == end && end > 0) {
        do
            --span.from;
        while (span.from > 0 && isContinuationByte(line[span.from]));
    }
    span.to = span.from;
    while (span.to < end && isIdentifierByte(line[span.to]))
        ++span.to;
    if (span.to == span.from && span.from < end)
        span.to = next(span.from);
    return span;
}

} // namespace

void DocumentEditor::defineImageMarker(int marker, int left, const std::function<void(QPainter &, const QRect &)> &paint)
{
    const int height = std::max(8, int(SendScintilla(SCI_TEXTHEIGHT, 0L)));
    const int side = std::clamp(height - 2, 7, 14);
    QImage image(GutterWidth, height, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, QRect(std::clamp(left, 0, GutterWidth - side), (height - side) / 2, side - 1, side - 1));
    painter.end();
    // Scintilla draws a marker image centred in the gutter; an image as wide
    // as the gutter puts the symbol where left says.
    SendScintilla(SCI_RGBAIMAGESETWIDTH, image.width());
    SendScintilla(SCI_RGBAIMAGESETHEIGHT, image.height());
    SendScintilla(SCI_MARKERDEFINERGBAIMAGE, marker, image);
}

// The symbols stand at the gutter's right edge, clear of the bookmarks at
// its left: an error is a disc, a warning a triangle, a note a small disc.
void DocumentEditor::defineMarkMarkers()
{
    for (const Severity severity : severities) {
        const MarkStyle style = markStyle(severity);
        defineImageMarker(style.marker, GutterWidth, [&](QPainter &painter, const QRect &square) {
            painter.setPen(style.colour.darker(130));
            painter.setBrush(style.colour);
            if (severity == Severity::Warning) {
                QPainterPath triangle;
                triangle.moveTo(square.center().x() + 0.5, square.top());
                triangle.lineTo(square.right(), square.bottom());
                triangle.lineTo(square.left(), square.bottom());
                triangle.closeSubpath();
                painter.drawPath(triangle);
            } else {
                const int inset = severity == Severity::Note ? square.width() / 4 : 0;
                painter.drawEllipse(square.adjusted(inset, inset, -inset, -inset));
            }
        });
        SendScintilla(SCI_INDICSETSTYLE, style.indicator, INDIC_SQUIGGLE);
        SendScintilla(SCI_INDICSETFORE, style.indicator, style.colour);
    }
}

int DocumentEditor::addMark(Severity severity, int line, int column, std::string text)
{
    const MarkStyle style = markStyle(severity);
    // Marks are drawn, not listened for, and change no text. Their notices
    // carry the flag of a user's action too, so only silencing that flag as
    // well would keep them quiet.
    const QuietChangeNotices quiet(this);
    line = std::clamp(line, 0, lineCount() - 1);
    const long handle = SendScintilla(SCI_MARKERADD, line, long(style.marker));
    if (!m_marksByLine.empty() && m_marks[std::size_t(m_marksByLine.back())].line > line)
        m_marksOrdered = false;
    m_marksByLine.push_back(int(m_marks.size()));
    m_marks.push_back({int(handle), std::move(text), line});

    const Span span = squiggleSpan(lineUtf8(line), column);
    if (span.to > span.from) {
        SendScintilla(SCI_SETINDICATORCURRENT, style.indicator);
        SendScintilla(SCI_INDICATORFILLRANGE, lineStart(line) + long(span.from), long(span.to - span.from));
    }
    return int(m_marks.size()) - 1;
}

int DocumentEditor::markLine(int id) const
{
    if (id < 0 || id >= int(m_marks.size()))
        return -1;
    return int(SendScintilla(SCI_MARKERLINEFROMHANDLE, m_marks[std::size_t(id)].handle));
}

void DocumentEditor::orderMarks() const
{
    if (m_marksOrdered)
        return;
    std::ranges::stable_sort(m_marksByLine, {}, [this](int id) { return m_marks[std::size_t(id)].line; });
    m_marksOrdered = true;
}

// Lines move as a whole below the lines an edit touched, so the marks there
// move by the lines it added or removed. On the touched lines a mark may
// stay, go down with the text after the caret or join the line above:
// Scintilla is asked where those few went.
void DocumentEditor::followMarks(int position, int linesAdded)
{
    if (m_marks.empty())
        return;
    orderMarks();
    const int first = int(SendScintilla(SCI_LINEFROMPOSITION, long(position)));
    const int last = first + std::max(0, -linesAdded) + 1;
    const auto lineOf = [this](int id) { return m_marks[std::size_t(id)].line; };
    const auto touched = std::ranges::lower_bound(m_marksByLine, first, {}, lineOf);
    const auto below = std::ranges::upper_bound(m_marksByLine, last, {}, lineOf);
    for (auto id = below; id != m_marksByLine.end(); ++id)
        m_marks[std::size_t(*id)].line += linesAdded;
    for (auto id = touched; id != below; ++id) {
        Mark &mark = m_marks[std::size_t(*id)];
        mark.line = int(SendScintilla(SCI_MARKERLINEFROMHANDLE, mark.handle));
    }
    if (!std::is_sorted(touched, m_marksByLine.end(), [&](int a, int b) { return lineOf(a) < lineOf(b); }))
        m_marksOrdered = false;
}

QString DocumentEditor::markText(int line) const
{
    orderMarks();
    const auto [from, to] = std::ranges::equal_range(m_marksByLine, line, {}, [this](int id) { return m_marks[std::size_t(id)].line; });
    // In the order the marks were made, as the messages gave them.
    std::vector<int> ids(from, to);
    std::ranges::sort(ids);
    QStringList texts;
    for (int id : ids)
        texts << from1252(m_marks[std::size_t(id)].text);
    return texts.join('\n');
}

void DocumentEditor::forgetMarks()
{
    m_marks.clear();
    m_marksByLine.clear();
    m_marksOrdered = true;
}

void DocumentEditor::clearMarks()
{
    const QuietChangeNotices quiet(this);
    const long length = SendScintilla(SCI_GETLENGTH);
    for (const Severity severity : severities) {
        const MarkStyle style = markStyle(severity);
        SendScintilla(SCI_MARKERDELETEALL, style.marker);
        SendScintilla(SCI_SETINDICATORCURRENT, style.indicator);
        SendScintilla(SCI_INDICATORCLEARRANGE, 0L, length);
    }
    forgetMarks();
}

// The mouse resting on a mark's symbol in the gutter or on its squiggle
// shows what the marks of that line say.
void DocumentEditor::showMarkTip(int position, int x, int y)
{
    long marginsWidth = 0;
    for (int margin = 0; margin < 5; ++margin)
        marginsWidth += SendScintilla(SCI_GETMARGINWIDTHN, margin);
    int line = -1;
    if (x < marginsWidth) {
        line = int(SendScintilla(SCI_LINEFROMPOSITION, SendScintilla(SCI_POSITIONFROMPOINT, marginsWidth, long(y))));
    } else if (position >= 0) {
        const long indicators = SendScintilla(SCI_INDICATORALLONFOR, long(position));
        if (indicators & MarkNumbers::maskOf(MarkNumbers::ErrorIndicator, MarkNumbers::NoteIndicator))
            line = int(SendScintilla(SCI_LINEFROMPOSITION, long(position)));
    }
    const QString text = line >= 0 ? markText(line) : QString();
    if (!text.isEmpty())
        QToolTip::showText(viewport()->mapToGlobal(QPoint(x, y)), text, viewport());
}

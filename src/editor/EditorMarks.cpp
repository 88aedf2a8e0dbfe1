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
#include <numeric>

using zelkated::Severity;

namespace {

enum class Symbol { Disc, Triangle, Diamond, Arrow };

struct MarkStyle {
    int marker = 0;
    int indicator = -1; // -1: no squiggle
    int indicatorStyle = QsciScintillaBase::INDIC_SQUIGGLE;
    QColor colour;
    Symbol symbol = Symbol::Disc;
    qreal scale = 1; // of the square the symbol fills
    bool left = false; // beside the bookmarks, else at the gutter's right edge
};

constexpr int SeverityKinds = 3;

int severityIndex(Severity severity)
{
    switch (severity) {
    case Severity::Error:
    case Severity::Runtime:
        return 0;
    case Severity::Warning:
        return 1;
    case Severity::Note:
    case Severity::Match:
        break;
    }
    return 2;
}

bool isDiagnostic(MarkCategory category)
{
    return category == MarkCategory::Build || category == MarkCategory::Runtime || category == MarkCategory::Check;
}

static_assert(MarkNumbers::RuntimeErrorMarker == MarkNumbers::BuildErrorMarker + SeverityKinds);
static_assert(MarkNumbers::CheckErrorMarker == MarkNumbers::RuntimeErrorMarker + SeverityKinds);
static_assert(MarkNumbers::RuntimeErrorIndicator == MarkNumbers::BuildErrorIndicator + SeverityKinds);
static_assert(MarkNumbers::CheckErrorIndicator == MarkNumbers::RuntimeErrorIndicator + SeverityKinds);

// A build's error is a red disc, a warning an orange triangle, a note a small
// grey disc, with a squiggle of the same colour. A run-time error is a
// diamond with a box around its place; what the check while typing finds
// looks like a build's, paler and smaller. A breakpoint is a red dot beside
// the bookmarks, the current line a yellow arrow there.
MarkStyle markStyle(MarkCategory category, Severity severity)
{
    using namespace MarkNumbers;
    MarkStyle style;
    if (category == MarkCategory::Breakpoint || category == MarkCategory::CurrentLine) {
        const bool breakpoint = category == MarkCategory::Breakpoint;
        style.marker = breakpoint ? BreakpointMarker : CurrentLineMarker;
        style.colour = breakpoint ? QColor(0xC8, 0x10, 0x10) : QColor(0xF0, 0xD0, 0x20);
        style.symbol = breakpoint ? Symbol::Disc : Symbol::Arrow;
        style.scale = breakpoint ? 0.8 : 1;
        style.left = true;
        return style;
    }
    const int kind = severityIndex(severity);
    const int group = category == MarkCategory::Runtime ? 1 : category == MarkCategory::Check ? 2 : 0;
    const int offset = group * SeverityKinds + kind;
    style.marker = BuildErrorMarker + offset;
    style.indicator = BuildErrorIndicator + offset;
    constexpr QRgb colours[SeverityKinds] = {qRgb(0xD0, 0x10, 0x10), qRgb(0xE8, 0x9A, 0x00), qRgb(0x80, 0x80, 0x80)};
    style.colour = QColor(colours[kind]);
    style.symbol = kind == 1 ? Symbol::Triangle : Symbol::Disc;
    style.scale = kind == 2 ? 0.5 : 1;
    if (category == MarkCategory::Runtime) {
        if (style.symbol == Symbol::Disc)
            style.symbol = Symbol::Diamond;
        style.indicatorStyle = QsciScintillaBase::INDIC_BOX;
    } else if (category == MarkCategory::Check) {
        const auto paler = [](int c) { return c + (255 - c) * 11 / 20; };
        style.colour = QColor(paler(style.colour.red()), paler(style.colour.green()), paler(style.colour.blue()));
        style.scale *= 0.7;
    }
    return style;
}

constexpr MarkCategory categories[] = {MarkCategory::Build, MarkCategory::Runtime, MarkCategory::Check,
                                       MarkCategory::Breakpoint, MarkCategory::CurrentLine};
constexpr Severity severities[] = {Severity::Error, Severity::Warning, Severity::Note};

// The styles of category's marks, one for each severity that makes a difference.
std::vector<MarkStyle> categoryStyles(MarkCategory category)
{
    if (!isDiagnostic(category))
        return {markStyle(category, Severity::Note)};
    std::vector<MarkStyle> styles;
    for (const Severity severity : severities)
        styles.push_back(markStyle(category, severity));
    return styles;
}

// Behind the current line's text.
const QColor CurrentLineColour(0xFF, 0xF6, 0xB0);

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

// The diagnostics' symbols stand at the gutter's right edge, clear of the
// bookmarks at its left; the breakpoint's dot and the current line's arrow
// stand where the bookmarks do.
void DocumentEditor::defineMarkMarkers()
{
    for (const MarkCategory category : categories) {
        for (const MarkStyle &style : categoryStyles(category)) {
            defineImageMarker(style.marker, style.left ? m_gutterLeftOffset : GutterWidth,
                              [&](QPainter &painter, const QRect &full) {
                const qreal inset = full.width() * (1 - style.scale) / 2;
                const QRectF square = QRectF(full).adjusted(inset, inset, -inset, -inset);
                painter.setPen(style.colour.darker(style.symbol == Symbol::Arrow ? 250 : 130));
                painter.setBrush(style.colour);
                const QPointF centre = square.center();
                QPainterPath path;
                switch (style.symbol) {
                case Symbol::Disc:
                    path.addEllipse(square);
                    break;
                case Symbol::Triangle:
                    path.moveTo(centre.x(), square.top());
                    path.lineTo(square.bottomRight());
                    path.lineTo(square.bottomLeft());
                    break;
                case Symbol::Diamond:
                    path.moveTo(centre.x(), square.top());
                    path.lineTo(square.right(), centre.y());
                    path.lineTo(centre.x(), square.bottom());
                    path.lineTo(square.left(), centre.y());
                    break;
                case Symbol::Arrow: {
                    const qreal shaft = square.height() / 5;
                    path.moveTo(square.left(), centre.y() - shaft);
                    path.lineTo(centre.x(), centre.y() - shaft);
                    path.lineTo(centre.x(), square.top());
                    path.lineTo(square.right(), centre.y());
                    path.lineTo(centre.x(), square.bottom());
                    path.lineTo(centre.x(), centre.y() + shaft);
                    path.lineTo(square.left(), centre.y() + shaft);
                    break;
                }
                }
                path.closeSubpath();
                painter.drawPath(path);
            });
            if (style.indicator >= 0) {
                SendScintilla(SCI_INDICSETSTYLE, style.indicator, style.indicatorStyle);
                SendScintilla(SCI_INDICSETFORE, style.indicator, style.colour);
            }
        }
    }
    SendScintilla(SCI_MARKERDEFINE, MarkNumbers::CurrentLineBackground, SC_MARK_BACKGROUND);
    SendScintilla(SCI_MARKERSETBACK, MarkNumbers::CurrentLineBackground, CurrentLineColour);
}

int DocumentEditor::addMark(MarkCategory category, Severity severity, int line, int column, std::string text)
{
    const MarkStyle style = markStyle(category, severity);
    // Marks are drawn, not listened for, and change no text. Their notices
    // carry the flag of a user's action too, so only silencing that flag as
    // well would keep them quiet.
    const QuietChangeNotices quiet(this);
    line = std::clamp(line, 0, lineCount() - 1);
    const long handle = SendScintilla(SCI_MARKERADD, line, long(style.marker));
    if (category == MarkCategory::CurrentLine)
        SendScintilla(SCI_MARKERADD, line, long(MarkNumbers::CurrentLineBackground));
    if (!m_marksByLine.empty() && m_marks[std::size_t(m_marksByLine.back())].line > line)
        m_marksOrdered = false;
    m_marksByLine.push_back(int(m_marks.size()));
    m_marks.push_back({int(handle), category, std::move(text), line});

    if (style.indicator >= 0) {
        const Span span = squiggleSpan(lineUtf8(line), column);
        if (span.to > span.from) {
            SendScintilla(SCI_SETINDICATORCURRENT, style.indicator);
            SendScintilla(SCI_INDICATORFILLRANGE, lineStart(line) + long(span.from), long(span.to - span.from));
        }
    }
    if (category == MarkCategory::Breakpoint)
        emit breakpointsChanged();
    return int(handle);
}

int DocumentEditor::markLine(int id) const
{
    if (id < 0)
        return -1;
    return int(SendScintilla(SCI_MARKERLINEFROMHANDLE, long(id)));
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
    bool breakpointsMoved = false;
    for (auto id = below; id != m_marksByLine.end(); ++id) {
        Mark &mark = m_marks[std::size_t(*id)];
        mark.line += linesAdded;
        breakpointsMoved |= mark.category == MarkCategory::Breakpoint;
    }
    for (auto id = touched; id != below; ++id) {
        Mark &mark = m_marks[std::size_t(*id)];
        const int line = int(SendScintilla(SCI_MARKERLINEFROMHANDLE, mark.handle));
        breakpointsMoved |= mark.category == MarkCategory::Breakpoint && line != mark.line;
        mark.line = line;
    }
    if (!std::is_sorted(touched, m_marksByLine.end(), [&](int a, int b) { return lineOf(a) < lineOf(b); }))
        m_marksOrdered = false;
    if (breakpointsMoved)
        emit breakpointsChanged();
}

QString DocumentEditor::markText(int line) const
{
    orderMarks();
    const auto [from, to] = std::ranges::equal_range(m_marksByLine, line, {}, [this](int id) { return m_marks[std::size_t(id)].line; });
    // In the order the marks were made, as the messages gave them.
    std::vector<int> ids(from, to);
    std::ranges::sort(ids);
    QStringList texts;
    for (int id : ids) {
        if (!m_marks[std::size_t(id)].text.empty())
            texts << from1252(m_marks[std::size_t(id)].text);
    }
    return texts.join('\n');
}

bool DocumentEditor::forgetMarks(const std::function<bool(const Mark &)> &which)
{
    if (std::erase_if(m_marks, which) == 0)
        return false;
    m_marksByLine.resize(m_marks.size());
    std::iota(m_marksByLine.begin(), m_marksByLine.end(), 0);
    m_marksOrdered = false;
    return true;
}

void DocumentEditor::forgetAllMarks()
{
    m_marks.clear();
    m_marksByLine.clear();
    m_marksOrdered = true;
}

void DocumentEditor::clearMarks(MarkCategory category)
{
    const QuietChangeNotices quiet(this);
    const long length = SendScintilla(SCI_GETLENGTH);
    for (const MarkStyle &style : categoryStyles(category)) {
        SendScintilla(SCI_MARKERDELETEALL, style.marker);
        if (style.indicator >= 0) {
            SendScintilla(SCI_SETINDICATORCURRENT, style.indicator);
            SendScintilla(SCI_INDICATORCLEARRANGE, 0L, length);
        }
    }
    if (category == MarkCategory::CurrentLine)
        SendScintilla(SCI_MARKERDELETEALL, MarkNumbers::CurrentLineBackground);
    if (forgetMarks([category](const Mark &mark) { return mark.category == category; })
        && category == MarkCategory::Breakpoint)
        emit breakpointsChanged();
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
        if (indicators & MarkNumbers::maskOf(MarkNumbers::BuildErrorIndicator, MarkNumbers::IndicatorEnd - 1))
            line = int(SendScintilla(SCI_LINEFROMPOSITION, long(position)));
    }
    const QString text = line >= 0 ? markText(line) : QString();
    if (!text.isEmpty())
        QToolTip::showText(viewport()->mapToGlobal(QPoint(x, y)), text, viewport());
}

// One line of the messages pane laid out for drawing and for finding places in it: whole when short, in segments when long.
#include "ui/PaneLineLayout.h"

#include <QFontMetricsF>

#include <algorithm>
#include <array>

namespace {

// A line no longer is laid out whole; a longer one in segments this long.
constexpr int SegmentLength = 1024;
// Matters for short lines alone: the constructor turns the tabs of longer ones into blanks.
constexpr int TabColumns = 8;

} // namespace

PaneLineLayout::PaneLineLayout(QString text, const QFont &font)
    : m_text(std::move(text))
    , m_font(font)
{
    // Both branches leave at least one segment, even for an empty text, so the other methods can
    // index m_segments without a check.
    if (m_text.size() <= SegmentLength) {
        // The segment has to exist before laidOut(0) looks it up; its defaults, start 0 and x 0,
        // already fit a whole line.
        m_segments.emplace_back();
        m_width = laidOut(0).lineAt(0).naturalTextWidth();
        return;
    }
    // A tab's width depends on where it stands, so it could not be summed from a fixed advance.
    // The swap is one unit for one, so columns stay the same, but text() then returns blanks where
    // the tabs were.
    m_text.replace(u'\t', u' ');
    const QFontMetricsF metrics(m_font);
    // Measured once per line, so that a plain ASCII segment costs only additions below.
    std::array<qreal, 128> advances{};
    for (char16_t c = 0; c < advances.size(); ++c)
        advances[c] = metrics.horizontalAdvance(QChar(c));
    qreal x = 0;
    for (qsizetype start = 0; start < m_text.size();) {
        qsizetype end = std::min(start + SegmentLength, m_text.size());
        // A pair that straddles the cut stays whole in this segment, which is then 1025 units
        // long; the next one starts after it.
        if (end < m_text.size() && m_text[end].isLowSurrogate())
            ++end;
        // Stored before this segment's width is added, so x is its left edge. The layout stays
        // null until laidOut() is asked for it.
        m_segments.push_back(Segment{int(start), x, nullptr});
        const QStringView segment = QStringView(m_text).sliced(start, end - start);
        if (std::all_of(segment.begin(), segment.end(), [](QChar c) { return c.unicode() < 128; })) {
            for (const QChar c : segment)
                x += advances[c.unicode()];
        } else {
            x += metrics.horizontalAdvance(segment.toString());
        }
        start = end;
    }
    m_width = x;
}

PaneLineLayout::~PaneLineLayout() = default;

int PaneLineLayout::segmentEnd(std::size_t index) const
{
    // Ends are not stored: a segment runs up to the next one's start. In a line of 2500 ASCII
    // characters the starts are 0, 1024 and 2048, and the last segment ends at 2500.
    return index + 1 < m_segments.size() ? m_segments[index + 1].start : int(m_text.size());
}

std::size_t PaneLineLayout::segmentOfColumn(int column) const
{
    // A column on a cut belongs to the segment that starts there: with starts 0, 1024 and 2048,
    // column 1024 gives index 1. The column after the last character gives the last segment.
    return lastSegmentFrom(column, &Segment::start);
}

std::size_t PaneLineLayout::segmentAtX(qreal x) const
{
    // An x left of the line gives the first segment, one past its width the last.
    return lastSegmentFrom(x, &Segment::x);
}

// Builds the layout on first use and keeps it for the life of this object, which a const method
// can do because the field is mutable. Positions in it count from the segment's start, so callers
// subtract start going in and add it coming out.
QTextLayout &PaneLineLayout::laidOut(std::size_t index) const
{
    const Segment &segment = m_segments[index];
    if (!segment.layout) {
        segment.layout = std::make_unique<QTextLayout>(m_text.mid(segment.start, segmentEnd(index) - segment.start),
                                                       m_font);
        QTextOption option(Qt::AlignLeft);
        // Without wrapping, the one line created below takes the whole segment, as the callers
        // that use lineAt(0) expect.
        option.setWrapMode(QTextOption::NoWrap);
        // Blanks at a line's end take room: the caret goes over them.
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        option.setTabStopDistance(TabColumns * QFontMetricsF(m_font).horizontalAdvance(u' '));
        segment.layout->setTextOption(option);
        segment.layout->beginLayout();
        segment.layout->createLine().setPosition(QPointF(0, 0));
        segment.layout->endLayout();
    }
    return *segment.layout;
}

qreal PaneLineLayout::xOf(int column) const
{
    const std::size_t index = segmentOfColumn(column);
    const Segment &segment = m_segments[index];
    // With starts 0, 1024 and 2048, column 1500 is position 476 of segment 1, whose own x is then
    // added.
    return segment.x + laidOut(index).lineAt(0).cursorToX(column - segment.start);
}

int PaneLineLayout::columnAt(qreal x) const
{
    const std::size_t index = segmentAtX(x);
    const Segment &segment = m_segments[index];
    return segment.start + laidOut(index).lineAt(0).xToCursor(x - segment.x);
}

int PaneLineLayout::nextPlace(int column, QTextLayout::CursorMode mode) const
{
    if (mode == QTextLayout::SkipCharacters)
        return characterBoundary(column, 1);
    // A word step goes no farther than the end of this segment; the next step starts in the
    // following one, since a column on a cut belongs there.
    const std::size_t index = segmentOfColumn(column);
    const Segment &segment = m_segments[index];
    return segment.start + laidOut(index).nextCursorPosition(column - segment.start, mode);
}

int PaneLineLayout::previousPlace(int column, QTextLayout::CursorMode mode) const
{
    if (mode == QTextLayout::SkipCharacters)
        return characterBoundary(column, -1);
    std::size_t index = segmentOfColumn(column);
    // At a segment's start its layout has nothing to the left and the caret would stay put. Column
    // 1024 is therefore taken as the end of segment 0.
    if (index > 0 && column == m_segments[index].start)
        --index;
    const Segment &segment = m_segments[index];
    return segment.start + laidOut(index).previousCursorPosition(column - segment.start, mode);
}

// Whether the code point at column goes with the one before it into one
// character on screen: a mark, a variation selector, a skin tone, a zero
// width joiner or what one joins.
bool PaneLineLayout::joinsPrevious(qsizetype column) const
{
    const char32_t code = codePointAt(column);
    // A joiner binds whatever follows it, so this holds even when the code point at column is an
    // ordinary one.
    if (column > 0 && codePointBefore(column) == 0x200D)
        return true;
    const QChar::Category category = QChar::category(code);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
           || category == QChar::Mark_Enclosing || code == 0x200D || (code >= 0xFE00 && code <= 0xFE0F)
           || (code >= 0x1F3FB && code <= 0x1F3FF);
}

char32_t PaneLineLayout::codePointAt(qsizetype column) const
{
    // The column must be below the text's length. A surrogate without its partner comes back as
    // its own value, which is below 0x10000 and so counts as one unit.
    const QChar c = m_text[column];
    if (c.isHighSurrogate() && column + 1 < m_text.size() && m_text[column + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, m_text[column + 1]);
    return c.unicode();
}

char32_t PaneLineLayout::codePointBefore(qsizetype column) const
{
    // Needs a column above 0, which joinsPrevious() checks before calling.
    return codePointAt(column - codeUnitsBefore(column));
}

int PaneLineLayout::codeUnitsBefore(qsizetype column) const
{
    return column >= 2 && m_text[column - 1].isLowSurrogate() && m_text[column - 2].isHighSurrogate() ? 2 : 1;
}

// The layout's own cursor steps stop inside a surrogate pair after some
// scripts (and so does the toolkit's grapheme finder): characters are
// stepped over here, code point by code point, never splitting a pair and
// keeping a letter with what joins it.
int PaneLineLayout::characterBoundary(int column, int direction) const
{
    const qsizetype length = m_text.size();
    qsizetype at = std::clamp<qsizetype>(column, 0, length);
    if (direction > 0) {
        if (at >= length)
            return int(length);
        at += codePointAt(at) > 0xFFFF ? 2 : 1;
        // From column 0 of "e", U+0301, "x" the step first reaches 1, then passes the mark and
        // stops at 2, before the "x".
        while (at < length && joinsPrevious(at))
            at += codePointAt(at) > 0xFFFF ? 2 : 1;
        return int(at);
    }
    if (at <= 0)
        return 0;
    at -= codeUnitsBefore(at);
    // Steps back while the code point reached belongs to the one before it. Column 0 ends the loop
    // even if the text begins with a mark.
    while (at > 0 && joinsPrevious(at))
        at -= codeUnitsBefore(at);
    return int(at);
}

void PaneLineLayout::draw(QPainter *painter, QPointF origin, const QList<QTextLayout::FormatRange> &formats,
                          qreal left, qreal right) const
{
    for (std::size_t index = segmentAtX(left); index < m_segments.size(); ++index) {
        const Segment &segment = m_segments[index];
        // Segments are in order of x, so the first one at or past right ends the drawing, and
        // those beyond are not laid out.
        if (segment.x >= right)
            break;
        const int end = segmentEnd(index);
        QList<QTextLayout::FormatRange> own;
        for (const QTextLayout::FormatRange &format : formats) {
            // Clips the format to this segment and shifts it to the segment's own positions. With
            // a cut at 1024, a format of 100 columns from 1000 gives 24 columns from 1000 in
            // segment 0 and 76 from 0 in segment 1.
            const int from = std::max(format.start, segment.start);
            const int to = std::min(format.start + format.length, end);
            if (from < to)
                own.append(QTextLayout::FormatRange{from - segment.start, to - from, format.format});
        }
        laidOut(index).draw(painter, origin + QPointF(segment.x, 0), own);
    }
}

void PaneLineLayout::drawCursor(QPainter *painter, QPointF origin, int column) const
{
    // On a cut the caret is drawn at the left edge of the following segment.
    const std::size_t index = segmentOfColumn(column);
    const Segment &segment = m_segments[index];
    laidOut(index).drawCursor(painter, origin + QPointF(segment.x, 0), column - segment.start);
}

// One line of the messages pane laid out for drawing and for finding places in it: whole when short, in segments when long.
#pragma once

#include <QFont>
#include <QString>
#include <QTextLayout>

#include <algorithm>
#include <memory>
#include <vector>

class QPainter;

// Laying out a line shapes every character in it, which for a line of a
// megabyte takes most of a second. A long line is therefore cut into
// segments, each laid out only when it is drawn or a place in it is wanted;
// where each segment starts across the line is summed from the font's
// advances, cheaply. In a long line a tab is as wide as a blank. Columns
// are in UTF-16 units of the line's text.
class PaneLineLayout
{
public:
    PaneLineLayout(QString text, const QFont &font);
    ~PaneLineLayout();

    const QString &text() const { return m_text; }
    qreal width() const { return m_width; }
    qreal xOf(int column) const;
    int columnAt(qreal x) const;
    // The place one character (a grapheme cluster: a letter with its marks,
    // a surrogate pair) or word away, within the line.
    int nextPlace(int column, QTextLayout::CursorMode mode) const;
    int previousPlace(int column, QTextLayout::CursorMode mode) const;

    // Draws the segments that reach into [left, right) of the line, with
    // formats over columns of the whole line.
    void draw(QPainter *painter, QPointF origin, const QList<QTextLayout::FormatRange> &formats, qreal left,
              qreal right) const;
    void drawCursor(QPainter *painter, QPointF origin, int column) const;

private:
    struct Segment {
        int start = 0;
        qreal x = 0;
        mutable std::unique_ptr<QTextLayout> layout;
    };
    // The segment that holds column, or that starts the nearest before x.
    std::size_t segmentOfColumn(int column) const;
    std::size_t segmentAtX(qreal x) const;
    // The last segment whose key is at most wanted; the first when none is.
    template <typename Key>
    std::size_t lastSegmentFrom(Key wanted, Key Segment::*key) const
    {
        const auto after = std::upper_bound(m_segments.begin(), m_segments.end(), wanted,
                                            [key](Key value, const Segment &segment) { return value < segment.*key; });
        return std::size_t(std::max<std::ptrdiff_t>(0, after - m_segments.begin() - 1));
    }
    int segmentEnd(std::size_t index) const;
    // The nearest grapheme cluster boundary after (direction 1) or before (-1) column.
    int characterBoundary(int column, int direction) const;
    bool joinsPrevious(qsizetype column) const;
    char32_t codePointAt(qsizetype column) const;
    char32_t codePointBefore(qsizetype column) const;
    int codeUnitsBefore(qsizetype column) const;
    QTextLayout &laidOut(std::size_t index) const;

    QString m_text;
    QFont m_font;
    std::vector<Segment> m_segments;
    qreal m_width = 0;
};

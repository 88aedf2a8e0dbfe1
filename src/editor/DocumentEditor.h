// The editor of one document: a QScintilla editor with the Modula-2 editing rules.
#pragma once

#include "core/Diagnostic.h"
#include "editor/DocumentText.h"
#include "editor/MarkCategory.h"

#include <Qsci/qsciscintilla.h>

#include <QFlags>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QKeyEvent;
namespace zelkated {
struct SourceStart;
}
class QPainter;

// The editor holds UTF-8 in memory and speaks Windows-1252 at its edges
// (document bytes, the identifier at the caret). Its key bindings, word rule,
// undo limit and modified flag are its own: every QScintilla key binding is
// cleared, and the keys of the binding table run our commands.
class DocumentEditor : public QsciScintilla
{
    Q_OBJECT
public:
    enum class StatusChange {
        CaretX = 0x1,
        CaretY = 0x2,
        Scroll = 0x4,
        Selection = 0x8,
        InsertMode = 0x10,
        Modified = 0x20,
        ReadOnly = 0x40,
        SelectionMode = 0x80,
        LinesReloaded = 0x100,
    };
    Q_DECLARE_FLAGS(StatusChanges, StatusChange)

    enum class SelectionMode { Normal, Column, Line };

    // The caret may stand past the end of a line, up to this column.
    static constexpr int MaxColumn = 1024;
    static constexpr int UndoLimit = 1024;
    static constexpr int RightEdgeColumn = 80;
    static constexpr int GutterWidth = 30;
    static constexpr int BookmarkCount = 10;
    static constexpr int BlockIndent = 4;

    explicit DocumentEditor(QWidget *parent = nullptr);

    // The font size setting is kept as set, whatever whole number it is, and
    // drawn clamped to sizes the screen and the printer can use.
    static constexpr int MinDrawnPointSize = 4;
    static constexpr int MaxDrawnPointSize = 144;
    // The font of the text, also with a lexer set (QsciScintilla's own
    // setFont does nothing then); its point size is taken as the setting.
    void setFont(const QFont &font);
    void setFontPointSize(int size);
    int fontPointSize() const { return m_fontPointSize; }
    // A lexer gets the editor's font as its base font.
    void setLexer(QsciLexer *lexer = nullptr) override;

    // Where the bookmark squares stand in the gutter, in pixels from its left edge.
    void setGutterLeftOffset(int offset);
    int gutterLeftOffset() const { return m_gutterLeftOffset; }

    // With tabs wanted, Tab and Shift+Tab are editing keys; without, they move the focus.
    void setWantTabs(bool want) { m_wantTabs = want; }
    bool wantTabs() const { return m_wantTabs; }

    // Document text. Loading, setText() and clear() replace the lines, empty
    // the undo history, put the caret at 1,1 and leave the modified flag alone.
    void setDocumentBytes(std::string_view fileBytes);
    std::string documentBytes() const;
    // The start of documentBytes() for a reader that needs about n bytes of
    // it: only that much of the text is copied and converted.
    zelkated::SourceStart documentStart(std::size_t n) const;
    // The text as the editor holds it, copied at the cost of one copy of its
    // bytes; fileBytesFromEditor() makes the file's bytes of it on any thread.
    zelkated::EditorText editorText() const;
    zelkated::LineBreak lineBreak() const { return m_lineBreak; }
    // The convention the next save writes: a restored document keeps the one
    // it had even when its text has no line break to tell.
    void setLineBreak(zelkated::LineBreak lineBreak) { m_lineBreak = lineBreak; }
    void setText(const QString &text) override;
    void clear() override;
    // Line line (from 0) as Windows-1252 bytes, without its line break.
    std::string lineText(int line) const;
    // The same line as the editor holds it, in UTF-8, without a copy: valid
    // until the text next changes.
    std::string_view lineUtf8(int line) const;

    // Caret line and column count from 1; the column counts characters and
    // includes the part of it past the line's end.
    int caretLine() const;
    int caretColumn() const;
    // The caret at line and column (both from 1, clamped to the text: never
    // past a line's end), brought into view.
    void placeCaret(int line, int column);
    // The caret on the character at at (a point of the viewport); false,
    // moving nothing, when no character is there.
    bool placeCaretAt(const QPoint &at);
    // Also shapes the caret: a line in insert mode, a block in overwrite mode.
    bool isOverwriteMode() const;
    void setOverwriteMode(bool overwrite);
    SelectionMode selectionMode() const { return m_selectionMode; }
    void setSelectionMode(SelectionMode mode);
    void setReadOnly(bool readOnly) override;

    // After every recorded edit, undo or redo step: whether the undo history
    // holds anything or has lost entries to its limit. Only setModified()
    // sets it otherwise. (QsciScintilla's own flag follows its save point.)
    bool isModified() const { return m_modified; }
    void setModified(bool modified) override;

    // The identifier under the caret (letters, digits, "_"), in Windows-1252:
    // what F1 looks up.
    QByteArray identifierAtCaret() const;
    // Completion: the length characters before the caret become word
    // (Windows-1252), in one undo step, the caret after it. With also, its
    // bytes go in at its place (line and byte column from 0, before the
    // replaced characters: an import list, say) in the same undo step.
    // Nothing happens in a read-only document.
    struct Insertion {
        int line = 0;
        int column = 0;
        std::string bytes;
    };
    void replaceBeforeCaret(int length, std::string_view word, const std::optional<Insertion> &also = std::nullopt);

    // Selects the next occurrence of needle (Windows-1252, letter case
    // ignored) from the caret to the end, never wrapping, with the caret
    // after it; false, changing nothing, when there is none. A needle that
    // is empty or holds a line break finds nothing.
    bool findForward(std::string_view needle);

    // Bookmark n: set at the caret line, or removed when it is there already
    // (a bookmark elsewhere moves); -1 when unset.
    void toggleBookmark(int n);
    void gotoBookmark(int n);
    int bookmarkLine(int n) const;

    // A mark of category: a symbol of its category and severity in the
    // gutter on line (from 0); for the diagnostics' categories (build,
    // run-time, check) also a squiggle from character column (from 0) to the
    // end of the word there (the line's text from its first non-blank when
    // column is negative), and text (Windows-1252) shown when the mouse
    // rests on either. The severity and column of a breakpoint or of the
    // current line mean nothing. A mark follows its line as the text is
    // edited; the id it returns names it until it is cleared or the text is
    // replaced.
    int addMark(MarkCategory category, zelkated::Severity severity, int line, int column, std::string text);
    // The line (from 0) mark id stands on now; -1 for an id of no mark.
    int markLine(int id) const;
    // What the marks on line say, one mark a line of text, in the order they
    // were made; empty without marks that say something.
    QString markText(int line) const;
    // Removes every mark of category, leaving the others.
    void clearMarks(MarkCategory category);

    // Breakpoints: marks of their category, a red dot in the gutter on a
    // line the debugger is to stop at. They follow their lines and last
    // while the text is not replaced; they are never saved. A breakpoint is
    // set on the caret's line, or on line (from 0: a click in the gutter),
    // or removed when one is there.
    void toggleBreakpoint();
    void toggleBreakpointAt(int line);
    // The lines (from 0) holding a breakpoint, in order.
    std::vector<int> breakpointLines() const;

    // The line (from 0) where the debugged program stands: an arrow in the
    // gutter and a background behind the text. One at most.
    void setCurrentLine(int line);
    void clearCurrentLine() { clearMarks(MarkCategory::CurrentLine); }
    // -1 when there is none.
    int currentLine() const;

    // Undo goes back no further than the history's limit.
    void undo() override;
    void redo() override;
    // The lines cut from or pasted into keep no trailing blanks.
    void cut() override;
    void paste() override;

signals:
    // Raised for every key press before the editor acts on it, with the event
    // ignored; a handler that accepts the event keeps the editor from acting.
    void keyDown(QKeyEvent *event);
    // Raised once per update that changed any of the states listed.
    void statusChange(DocumentEditor::StatusChanges changes);
    // The breakpoints' lines changed: one was set or removed, or an edit
    // moved them.
    void breakpointsChanged();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    QByteArray fromMimeData(const QMimeData *source, bool &rectangular) const override;

private:
    // A place in the text: line and character column from 0, the column
    // possibly past the line's end.
    struct TextPoint {
        int line = 0;
        int column = 0;
        auto operator<=>(const TextPoint &) const = default;
    };
    // A Scintilla position and the part of the place past the line's end.
    struct Place {
        long position = 0;
        long virtualSpace = 0;
    };
    enum class Motion {
        Up, Down, Left, Right, WordLeft, WordRight, PageUp, PageDown,
        PageTop, PageBottom, LineStart, LineEnd, EditorTop, EditorBottom,
    };
    using Command = void (*)(DocumentEditor &);
    struct Status {
        TextPoint anchor;
        TextPoint caret;
        bool rectangular = false;
        long firstVisibleLine = 0;
        long xOffset = 0;
        bool overwrite = false;
        bool modified = false;
        bool readOnly = false;
        SelectionMode selectionMode = SelectionMode::Normal;
    };
    class UndoGroup;
    struct Mark;

    // DocumentEditor.cpp: look and settings
    void applyFont();
    void updateCaretStyle();
    void updateScrollWidth();
    void showScrollHint();

    // EditorPlaces.cpp: places, lines and plain edits
    int lineCount() const;
    long lineStart(int line) const;
    long lineEnd(int line) const;
    int lineLength(int line) const;
    TextPoint pointOf(Place place) const;
    // The character at a point of the viewport; none past a line's end or the text's.
    std::optional<TextPoint> pointAt(const QPoint &at) const;
    Place placeOf(TextPoint point) const;
    TextPoint caretPoint() const;
    TextPoint anchorPoint() const;
    bool hasSelection() const;
    // Shapes the selection after the selection mode and brings the caret into view.
    void setSelectionPoints(TextPoint anchor, TextPoint caret);
    void setCaretPoint(TextPoint caret);
    void replaceRange(long from, long to, std::string_view utf8);
    void replaceRange(TextPoint from, TextPoint to, std::string_view bytes);
    void insertAtCaret(std::string_view bytes);
    void realizeVirtualSpace();
    void clampCaretColumn();

    // EditorKeys.cpp: the binding table and the commands it runs
    static const std::unordered_map<int, Command> &bindings();
    static int bindingKey(const QKeyEvent *event);
    static int bookmarkDigit(const QKeyEvent *event);
    bool isBound(const QKeyEvent *event) const;
    bool runBinding(const QKeyEvent *event);
    void typeText(QKeyEvent *event);
    void moveCaret(Motion motion, bool extend);
    TextPoint motionTarget(Motion motion, TextPoint from) const;
    void selectEverything();
    void matchBracket();
    // Delete, Backspace and the word deletions: nothing in a read-only
    // document, the selection when there is one, else what the key deletes.
    void deleteSelectionOr(const std::function<void()> &deletion);
    void deleteChar();
    void deleteLastChar();
    void deleteLine();
    void deleteToLineEnd();

    // SmartEditing.cpp: Tab, line breaks, trimming, block indent. Tab and
    // Shift+Tab indent and unindent a selection of several lines as a block.
    bool selectsSeveralLines() const;
    void tabKey();
    void shiftTabKey();
    void breakLine(bool caretFollows);
    void shiftSelectedLines(bool indent);
    // Runs edit as one undo step, then trims the trailing blanks of the lines it touched.
    void editTrimmingLines(const std::function<void()> &edit);
    void trimLines(int first, int last);
    void deleteSelectionTrimmed();

    // EditorWords.cpp: the word rule
    void deleteLastWord();
    void deleteWord();
    TextPoint wordLeftOf(TextPoint from) const;
    TextPoint wordRightOf(TextPoint from) const;

    // EditorBookmarks.cpp
    void defineBookmarkMarkers();

    // EditorBreakpoints.cpp
    int breakpointMarkAt(int line) const;

    // EditorMarks.cpp
    // Defines marker as an image as wide as the gutter; paint draws in a
    // square as high as a line allows, left pixels from the gutter's edge
    // (as far as the square fits).
    void defineImageMarker(int marker, int left, const std::function<void(QPainter &, const QRect &)> &paint);
    void defineMarkMarkers();
    void showMarkTip(int position, int x, int y);
    // Takes the marks which says out of the editor's own records (their
    // markers and indicators are Scintilla's to remove); false when there
    // were none.
    bool forgetMarks(const std::function<bool(const Mark &)> &which);

    // EditorHistory.cpp: undo limit, modified flag, loading
    void onModified(int position, int type, int linesAdded);
    // EditorMarks.cpp: the marks' lines after an edit that added or removed lines at position.
    void followMarks(int position, int linesAdded);
    void orderMarks() const;
    void forgetAllMarks();
    void recordStep();
    void updateModifiedFlag();
    void replaceAllText(std::string_view utf8);
    // Scintilla's own buffer: valid until the next change of the text.
    std::string_view utf8Text() const;

    // EditorStatus.cpp: coalesced status reports
    Status currentStatus() const;
    void scheduleStatusReport();
    void reportStatus();

    int m_fontPointSize = 10;
    QFont m_font;
    int m_gutterLeftOffset = 16;
    bool m_wantTabs = false;
    SelectionMode m_selectionMode = SelectionMode::Normal;
    std::array<int, BookmarkCount> m_bookmarkColumns{};
    struct Mark {
        int handle = -1; // Scintilla's marker handle, the mark's id
        MarkCategory category = MarkCategory::Build;
        std::string text; // Windows-1252, made a QString only when shown
        int line = 0; // where it stands, kept up by followMarks()
    };
    // In the order they were made.
    std::vector<Mark> m_marks;
    // Indexes into m_marks ordered by line, so that a line's marks are found
    // without asking Scintilla about each mark (which walks every marker).
    // New marks are appended; the order is restored when it is next needed.
    mutable std::vector<int> m_marksByLine;
    mutable bool m_marksOrdered = true;

    zelkated::LineBreak m_lineBreak = zelkated::LineBreak::CrLf;
    bool m_noLines = true;
    bool m_loading = false;
    int m_undoSteps = 0;
    int m_redoSteps = 0;
    bool m_stepsDropped = false;
    bool m_modified = false;

    // Lines touched by the edit in progress, for trimming.
    bool m_trackingLines = false;
    int m_firstTouched = 0;
    int m_lastTouched = -1;

    Status m_reportedStatus;
    StatusChanges m_pendingChanges;
    bool m_reportQueued = false;
};

// One undo step for everything done while it lives.
class DocumentEditor::UndoGroup
{
public:
    explicit UndoGroup(DocumentEditor *editor)
        : m_editor(editor)
    {
        m_editor->SendScintilla(SCI_BEGINUNDOACTION);
    }
    ~UndoGroup() { m_editor->SendScintilla(SCI_ENDUNDOACTION); }
    UndoGroup(const UndoGroup &) = delete;
    UndoGroup &operator=(const UndoGroup &) = delete;

private:
    DocumentEditor *m_editor;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DocumentEditor::StatusChanges)

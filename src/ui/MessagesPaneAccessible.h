// The messages pane as assistive technology sees it: a text box it can read, move through and edit.
#pragma once

#include <QAccessibleWidget>

class MessagesPane;

// Answers from the pane's lines and offsets alone: a capture of a gigabyte is
// never made into one string, and no answer holds more than MaxText
// characters. Words are found within WordReach characters of the offset
// asked about, so a line without breaks costs no more than a short one.
class MessagesPaneAccessible : public QAccessibleWidget,
                               public QAccessibleTextInterface,
                               public QAccessibleEditableTextInterface
{
public:
    static constexpr qsizetype MaxText = qsizetype(1) << 20;
    static constexpr int WordReach = 4096;

    explicit MessagesPaneAccessible(MessagesPane *pane);
    // Makes every MessagesPane answer through this interface; once, whatever
    // the number of calls.
    static void install();

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text which) const override;

    // Text, caret and selection.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                            int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    // Editing, as the user's own edits: undone the same way.
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
    static QAccessibleInterface *create(const QString &className, QObject *object);
    MessagesPane *pane() const;
    // The item of a kind that holds offset, from its start to its end; an
    // empty range at the text's end.
    std::pair<int, int> itemAt(int offset, QAccessible::TextBoundaryType boundaryType) const;
    QString itemText(std::pair<int, int> item, int *startOffset, int *endOffset) const;
};

// A directory list: the path of its directory from the root down, then that directory's subdirectories.
#pragma once

#include <QListWidget>

// Moving the list changes the process's current directory, and the list
// then holds the directory as the operating system reports it. Double-click
// or Enter on an entry moves the list there.
class DirectoryListBox : public QListWidget
{
    Q_OBJECT
public:
    static constexpr int ItemHeight = 16;
    // How far each level of the path stands in from the one above it.
    static constexpr int LevelIndent = 8;

    // Starts at the process's current directory.
    explicit DirectoryListBox(QWidget *parent = nullptr);

    // In the platform's own form (native separators).
    QString directory() const { return m_directory; }

    // An empty text, or the directory the list already holds (compared as
    // the platform compares file names), leaves the list where it is.
    // Throws std::runtime_error when the directory cannot be entered; the
    // list then stays where it was.
    void setDirectory(const QString &dir);

    // What an entry stands for.
    static QString entryPath(const QListWidgetItem *item);
    // How many levels an entry stands in: the root is 0.
    static int entryLevel(const QListWidgetItem *item);

signals:
    // The user moved the list (double-click or Enter); setDirectory does not say so.
    void directoryChosen(const QString &dir);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void choose(const QListWidgetItem *item);
    void rebuild();
    void addEntry(const QString &text, const QString &path, int level, const QIcon &icon);

    QString m_directory;
};

// A directory list: the path of its directory from the root down, then that directory's subdirectories.
#pragma once

#include <QListWidget>

#include <string>

// Moving the list changes the process's current directory, and the list
// then holds the directory as the operating system reports it, in its own
// bytes: a name that is no valid text (a Windows-1252 name on a UTF-8
// system) is listed, shown with the replacement character, and entered. Double-click
// or Enter on an entry moves the list there; Enter on the list's own
// directory is left to the window (a dialog's default button).
class DirectoryListBox : public QListWidget
{
    Q_OBJECT
public:
    static constexpr int ItemHeight = 16;
    // How far each level of the path stands in from the one above it.
    static constexpr int LevelIndent = 8;

    // Starts at the process's current directory; when that is gone, at the
    // home folder, else at the root.
    explicit DirectoryListBox(QWidget *parent = nullptr);

    // In the platform's own form (native separators), as text.
    QString directory() const;
    // In the system's own bytes: the whole name even when it is no valid text.
    std::string nativeDirectory() const { return m_directory; }

    // An empty text, or the directory the list already holds (compared as
    // the platform compares file names), leaves the list where it is.
    // Throws std::runtime_error when the directory cannot be entered; the
    // list then stays where it was.
    void setDirectory(const QString &dir);
    void setNativeDirectory(const std::string &dir);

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
    void addEntry(const std::string &name, const std::string &path, int level, const QIcon &icon);

    std::string m_directory;
};

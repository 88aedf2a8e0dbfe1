// One open document: a page of the tab control whose only child is its editor.
#pragma once

#include <QWidget>

#include <string>

class DocumentEditor;

class DocumentTab : public QWidget
{
    Q_OBJECT
public:
    explicit DocumentTab(QWidget *parent = nullptr);

    DocumentEditor *editor() const { return m_editor; }

    // The full path the document was last loaded from or written to; empty
    // while it is untitled, which is all that tells a new document apart.
    QString path() const { return m_path; }
    // The same path in the system's own bytes: the file's true name, which
    // the text may not spell when the name is no valid text.
    const std::string &systemPath() const { return m_systemPath; }
    void setPath(const QString &path);
    void setSystemPath(const std::string &systemPath);
    bool isUntitled() const { return m_path.isEmpty(); }

private:
    DocumentEditor *m_editor;
    QString m_path;
    std::string m_systemPath;
};

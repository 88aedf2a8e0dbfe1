// One open document: a page of the tab control whose only child is its editor.
#pragma once

#include <QWidget>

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
    void setPath(const QString &path) { m_path = path; }
    bool isUntitled() const { return m_path.isEmpty(); }

private:
    DocumentEditor *m_editor;
    QString m_path;
};

// One open document: a page of the tab control whose only child is its editor.
#include "ui/DocumentTab.h"

#include "editor/DocumentEditor.h"
#include "editor/QtBytes.h"

#include <QVBoxLayout>

DocumentTab::DocumentTab(QWidget *parent)
    : QWidget(parent)
    , m_editor(new DocumentEditor(this))
{
    setObjectName("DocumentTab");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_editor);
}

void DocumentTab::setPath(const QString &path)
{
    m_path = path;
    m_systemPath = nativePath(path);
}

void DocumentTab::setSystemPath(const std::string &systemPath)
{
    m_systemPath = systemPath;
    m_path = fromNativePath(systemPath);
}

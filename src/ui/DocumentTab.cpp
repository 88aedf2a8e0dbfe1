// One open document: a page of the tab control whose only child is its editor.
#include "ui/DocumentTab.h"

#include "editor/DocumentEditor.h"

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

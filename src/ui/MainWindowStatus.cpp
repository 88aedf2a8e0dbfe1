// The status panels that mirror the editor which last reported a change.
#include "ui/Uzelkated.h"

#include "editor/DocumentEditor.h"
#include "ui/StatusBar.h"

void TfrmZelkatEd::ProgramEditStatusChange(DocumentEditor *editor)
{
    m_statusBar->setPanelText(0, QStringLiteral("%1:%2").arg(editor->caretLine()).arg(editor->caretColumn()));
    m_statusBar->setPanelText(1, editor->isModified() ? QStringLiteral("Modificado") : QString());
    m_statusBar->setPanelText(2, editor->isOverwriteMode() ? QStringLiteral("Overwrite") : QStringLiteral("Insert"));
}

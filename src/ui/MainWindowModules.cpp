// Modula-2 modules in the editor: Ctrl+Space completes from the keywords, the module's declarations and its imports; F4, F12, Ctrl+click and Alt+Left go between modules.
#include "ui/Uzelkated.h"

#include "core/Completion.h"
#include "core/DefinitionModules.h"
#include "editor/DocumentEditor.h"
#include "editor/QtBytes.h"
#include "ui/CompletionList.h"
#include "ui/DocumentTab.h"
#include "ui/ModuleNavigator.h"

#include "core/platform/Platform.h"

#include <QKeyEvent>
#include <QMouseEvent>

using namespace zelkated;

namespace {

// The file a document editor shows, in the platform's bytes; empty while untitled.
std::string documentPathOf(DocumentEditor *editor)
{
    auto *document = qobject_cast<DocumentTab *>(editor->parentWidget());
    return document ? document->systemPath() : std::string();
}

} // namespace

void TfrmZelkatEd::bindModuleCommands()
{
    m_definitions = std::make_unique<DefinitionModules>(ZELKATED_GM2_ROOT);
    m_completion = new CompletionList(
        [this](DocumentEditor *editor, const QualifiedName &typed) { return completionsFor(editor, typed); }, this);
    m_navigator = new ModuleNavigator(m_documents, m_definitions.get(), this);
}

void TfrmZelkatEd::Alternarmoddef1Click(QObject *)
{
    if (!m_navigator->switchCounterpart())
        platform::informationBeep();
}

void TfrmZelkatEd::Iraladeclaracin1Click(QObject *)
{
    if (!m_navigator->goToDeclaration())
        platform::informationBeep();
}

void TfrmZelkatEd::Volver1Click(QObject *)
{
    if (!m_navigator->goBack())
        platform::informationBeep();
}

bool TfrmZelkatEd::moduleCommandKey(DocumentEditor *editor, QKeyEvent *event)
{
    if (m_completion->handleKey(editor, event))
        return true;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Space && modifiers == Qt::ControlModifier) {
        m_completion->open(editor);
        return true;
    }
    return false;
}

// Ctrl+click on a character puts the caret there and goes to the
// declaration of the name it is part of, as F12 does.
bool TfrmZelkatEd::moduleCommandClick(DocumentEditor *editor, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    const Qt::KeyboardModifiers modifiers = mouse->modifiers() & ~Qt::KeypadModifier;
    if (mouse->button() != Qt::LeftButton || modifiers != Qt::ControlModifier
        || !editor->placeCaretAt(mouse->position().toPoint()))
        return false;
    Iraladeclaracin1Click(editor);
    return true;
}

std::vector<CompletionItem> TfrmZelkatEd::completionsFor(DocumentEditor *editor, const QualifiedName &typed)
{
    const Modula2Module source = readModula2Module(editor->documentBytes());
    const std::string path = documentPathOf(editor);
    const auto definition = m_definitions->definitionsFor(path, m_definitions->dialectOf(source, path));
    // The modules read stay held until the list is made.
    std::vector<std::shared_ptr<const Modula2Module>> held;
    return completions(typed, source, [&](std::string_view module) {
        held.push_back(definition(module));
        return held.back().get();
    });
}

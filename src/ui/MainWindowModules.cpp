// Modula-2 modules in the editor: Ctrl+Space completes from the keywords, the module's declarations and its imports; F4, F12, Ctrl+click and Alt+Left go between modules.
#include "ui/Uzelkated.h"

#include "core/Completion.h"
#include "core/DefinitionModules.h"
#include "editor/DocumentEditor.h"
#include "editor/QtBytes.h"
#include "ui/CompletionList.h"
#include "ui/DocumentTab.h"
#include "ui/ModuleNavigator.h"
#include "ui/NavigationHistory.h"
#include "ui/OpenModules.h"

#include "core/platform/Platform.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>

using namespace zelkated;

// The order matters: m_modules takes the definitions as a plain pointer, and the navigator takes
// both, so each must exist before it is passed on. The completion callback uses them only when
// called, which is why it can be made before m_modules.
void TfrmZelkatEd::bindModuleCommands()
{
    m_definitions = std::make_unique<DefinitionModules>(ZELKATED_GM2_ROOT);
    m_completion = new CompletionList(
        [this](DocumentEditor *editor, const QualifiedName &typed) { return completionsFor(editor, typed); }, this);
    m_modules = new OpenModules(m_documents, m_definitions.get(), this);
    m_navigator = new ModuleNavigator(m_documents, m_history, m_definitions.get(), m_modules, this);
}

void TfrmZelkatEd::switchCounterpart(QObject *)
{
    // Without a document the command ends silently; the beep further down is for a document that
    // has no counterpart and no implementation to create.
    if (!activeDocument() || m_navigator->switchCounterpart())
        return;
    const QString missing = m_navigator->missingImplementation();
    if (missing.isEmpty()) {
        platform::informationBeep();
        return;
    }
    QMessageBox box(QMessageBox::Warning, "Atención...", QFileInfo(missing).fileName() + " no existe. ¿Crearlo?",
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName("CreateImplementation");
    box.setTextFormat(Qt::PlainText);
    if (box.exec() == QMessageBox::Yes)
        m_navigator->createImplementation(missing);
}

void TfrmZelkatEd::goToDeclaration(QObject *)
{
    if (activeDocument() && !m_navigator->goToDeclaration())
        platform::informationBeep();
}

void TfrmZelkatEd::goBack(QObject *)
{
    if (activeDocument() && !m_history->goBack())
        platform::informationBeep();
}

// True makes the handler set in SetupEditor accept the event; false passes the key on to
// ProgramEditKeyDown, which looks for F1.
bool TfrmZelkatEd::moduleCommandKey(DocumentEditor *editor, QKeyEvent *event)
{
    if (m_completion->handleKey(editor, event))
        return true;
    return false;
}

void TfrmZelkatEd::complete(QObject *)
{
    if (DocumentTab *document = activeDocument())
        m_completion->open(document->editor());
}

// Ctrl+click on a character puts the caret there and goes to the
// declaration of the name it is part of, as F12 does.
bool TfrmZelkatEd::moduleCommandClick(DocumentEditor *editor, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    // The keypad bit is dropped because the modifiers are compared exactly: Ctrl alone matches,
    // Ctrl+Shift does not.
    const Qt::KeyboardModifiers modifiers = mouse->modifiers() & ~Qt::KeypadModifier;
    // placeCaretAt stands last because it moves the caret, which a click with another button or
    // other modifiers must not do here.
    if (mouse->button() != Qt::LeftButton || modifiers != Qt::ControlModifier
        || !editor->placeCaretAt(mouse->position().toPoint()))
        return false;
    goToDeclaration(editor);
    // True even when no declaration was found and the beep sounded, since the caret has already
    // been placed.
    return true;
}

std::vector<CompletionItem> TfrmZelkatEd::completionsFor(DocumentEditor *editor, const QualifiedName &typed)
{
    // Relies on the editor being a direct child of its tab; under any other parent the list is
    // empty.
    auto *document = qobject_cast<DocumentTab *>(editor->parentWidget());
    if (!document)
        return {};
    const auto source = m_modules->of(document);
    const std::string path = OpenModules::sourcePathOf(document);
    // A callable bound to this document's path and dialect, so that imported names are looked up
    // as they apply to this source.
    const auto definitionFile = m_definitions->definitionFilesFor(path, m_definitions->dialectOf(*source, path));
    // The modules read stay held until the list is made.
    std::vector<std::shared_ptr<const Modula2Module>> held;
    return completions(typed, *source, [&](std::string_view module) -> const Modula2Module * {
        const auto file = definitionFile(module);
        if (!file)
            return nullptr;
        // The callback hands out a bare pointer, so the shared one is kept here. When the vector
        // grows, only the shared pointers move, and modules handed out earlier stay valid.
        held.push_back(m_modules->at(*file));
        return held.back().get();
    });
}

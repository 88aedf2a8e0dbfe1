// Going between modules: a module's other half (F4) and the declaration of a name (F12, Ctrl+click).
#include "ui/ModuleNavigator.h"

#include "core/DeclarationTarget.h"
#include "core/DefinitionModules.h"
#include "core/ImplementationSkeleton.h"
#include "editor/DocumentEditor.h"
#include "editor/QtBytes.h"
#include "ui/DocumentSet.h"
#include "ui/DocumentTab.h"
#include "ui/NavigationHistory.h"
#include "ui/OpenModules.h"

#include <QFileInfo>

using namespace zelkated;

namespace {

// Takes the user from the active document to a module's other half or to the declaration of the
// name at the caret. goToDeclaration() reads the module from the editor, lets declarationTarget()
// say whether the name leads nowhere, within this text or to another module, and reads that module
// before showing it. Files are shown through showFrom(), which decides whether they open
// read-only. Jumps to declarations end in jump(), which records the place left before moving the
// caret; switchCounterpart() records nothing. createImplementation() needs the definition module
// to be the active document when it is called.
QString folderOf(const QString &path)
{
    // The canonical path has symbolic links and dots resolved, so two spellings of one folder
    // compare equal in opensReadOnly().
    return QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
}

bool isDefinitionFile(const QString &path)
{
    return QFileInfo(path).suffix().compare("def", Qt::CaseInsensitive) == 0;
}

bool opensReadOnly(const DocumentTab *from, const QString &path)
{
    // An untitled document has no folder to compare with, so what is reached from it opens
    // read-only. The folders come last because comparing them asks the file system.
    return from->editor()->isReadOnly() || from->isUntitled() || folderOf(path) != folderOf(from->path());
}

} // namespace

ModuleNavigator::ModuleNavigator(DocumentSet *documents, NavigationHistory *history, DefinitionModules *definitions,
                                 OpenModules *modules, QObject *parent)
    : QObject(parent)
    , m_documents(documents)
    , m_history(history)
    , m_definitions(definitions)
    , m_modules(modules)
{
}

bool ModuleNavigator::switchCounterpart()
{
    DocumentTab *from = m_documents->active();
    // An untitled document has no file name to find the other half by.
    if (!from || from->isUntitled())
        return false;
    const auto file = counterpartFile(from->systemPath(), m_definitions->libraryFolders(), platform::pathRules());
    if (!file)
        return false;
    DocumentTab *to = showFrom(from, fromNativePath(*file));
    if (to)
        to->editor()->setFocus();
    return to != nullptr;
}

QString ModuleNavigator::missingImplementation() const
{
    const DocumentTab *from = m_documents->active();
    if (!from || from->isUntitled() || from->editor()->isReadOnly() || !isDefinitionFile(from->path()))
        return {};
    // An implementation in a library folder counts too, so none is proposed for a definition that
    // has one there.
    if (counterpartFile(from->systemPath(), m_definitions->libraryFolders(), platform::pathRules()))
        return {};
    const QFileInfo definition(from->path());
    // The same letter case as the definition's extension: Pila.DEF, Pila.MOD.
    const QString extension = definition.suffix() == "DEF" ? "MOD" : "mod";
    // Only the last extension is replaced: Pila.Extra.def gives Pila.Extra.mod.
    return definition.absolutePath() + "/" + definition.completeBaseName() + "." + extension;
}

void ModuleNavigator::createImplementation(const QString &path)
{
    // Taken before create(), so that a change of active document cannot alter which definition is
    // read.
    DocumentTab *from = m_documents->active();
    const Modula2Module definition = OpenModules::read(from->editor());
    DocumentTab *to = m_documents->create();
    m_documents->rename(to, path);
    to->editor()->setDocumentBytes(implementationSkeleton(definition));
    // Not on disk yet: Ctrl+S writes it, closing asks.
    to->editor()->setModified(true);
    m_documents->placeCaret(to, 1, 1);
}

bool ModuleNavigator::goToDeclaration()
{
    DocumentTab *from = m_documents->active();
    if (!from)
        return false;
    DocumentEditor *editor = from->editor();
    const Modula2Module source = OpenModules::read(editor);
    // The editor counts lines and columns from 1, the module's places from 0.
    const int line = editor->caretLine() - 1;
    const QualifiedName at = qualifiedNameAt(editor->lineText(line), editor->caretColumn() - 1);
    const DeclarationTarget target = declarationTarget(source, at);
    if (target.kind == DeclarationTarget::Kind::None)
        return false;
    if (target.kind == DeclarationTarget::Kind::Here) {
        const Modula2Declaration *declaration = source.find(at.name);
        const bool onHeading = declaration->kind == Modula2Declaration::Kind::Procedure
                               && declaration->place.line == line;
        // On the procedure's own heading the declaration is already here, so the other half is
        // tried first. Without a heading there, the caret goes to the name in this one, and the
        // command still counts as done.
        if (!onHeading || !goToOtherHeading(from, at.name))
            jump(from, from, target.place);
        return true;
    }

    const std::string &sourcePath = from->systemPath();
    const auto file = m_definitions->definitionFile(target.module, sourcePath, m_definitions->dialectOf(source, sourcePath));
    if (!file)
        return false;
    const QString path = fromNativePath(*file);
    // The module is read and the name looked up before anything is shown, so a search that fails
    // here opens no document.
    const auto definition = m_modules->at(*file);
    if (!definition)
        return false;
    SourcePlace place = definition->namePlace;
    if (target.kind == DeclarationTarget::Kind::InModule) {
        const Modula2Declaration *declaration = definition->find(target.name);
        if (!declaration)
            return false;
        place = declaration->place;
    }
    DocumentTab *to = showFrom(from, path);
    if (!to)
        return false;
    jump(from, to, place);
    return true;
}

bool ModuleNavigator::goToOtherHeading(DocumentTab *from, const std::string &procedure)
{
    if (from->isUntitled())
        return false;
    const auto file = counterpartFile(from->systemPath(), m_definitions->libraryFolders(), platform::pathRules());
    if (!file)
        return false;
    const QString path = fromNativePath(*file);
    const auto other = m_modules->at(*file);
    const Modula2Declaration *heading = other ? other->find(procedure) : nullptr;
    // The other half may declare the same name as something other than a procedure, which is no
    // heading to go to.
    if (!heading || heading->kind != Modula2Declaration::Kind::Procedure)
        return false;
    DocumentTab *to = showFrom(from, path);
    if (!to)
        return false;
    jump(from, to, heading->place);
    return true;
}

DocumentTab *ModuleNavigator::showFrom(DocumentTab *from, const QString &path)
{
    return m_documents->show(path, {.readOnly = opensReadOnly(from, path), .caption = {}});
}

void ModuleNavigator::jump(DocumentTab *from, DocumentTab *to, const SourcePlace &place)
{
    const DocumentEditor *editor = from->editor();
    if (from == to && editor->caretLine() == place.line + 1 && editor->caretColumn() == place.column + 1)
        return;
    // record() reads the caret as it stands, so it must run before placeCaret(); within one
    // document the place left would otherwise be lost.
    m_history->record(from);
    m_documents->placeCaret(to, place.line + 1, place.column + 1);
}

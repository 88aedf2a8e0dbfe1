// Going between modules: a module's other half (F4), the declaration of a name (F12, Ctrl+click) and back (Alt+Left).
#include "ui/ModuleNavigator.h"

#include "core/DeclarationTarget.h"
#include "core/DefinitionModules.h"
#include "editor/DocumentEditor.h"
#include "editor/QtBytes.h"
#include "ui/DocumentSet.h"
#include "ui/DocumentTab.h"

#include <QFileInfo>

using namespace zelkated;

namespace {

QString folderOf(const QString &path)
{
    return QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
}

bool opensReadOnly(const DocumentTab *from, const QString &path)
{
    return from->editor()->isReadOnly() || from->isUntitled() || folderOf(path) != folderOf(from->path());
}

} // namespace

ModuleNavigator::ModuleNavigator(DocumentSet *documents, DefinitionModules *definitions, QObject *parent)
    : QObject(parent)
    , m_documents(documents)
    , m_definitions(definitions)
{
}

bool ModuleNavigator::switchCounterpart()
{
    DocumentTab *from = m_documents->active();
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

bool ModuleNavigator::goToDeclaration()
{
    DocumentTab *from = m_documents->active();
    if (!from)
        return false;
    DocumentEditor *editor = from->editor();
    const Modula2Module source = readModula2Module(editor->documentBytes());
    const int line = editor->caretLine() - 1;
    const DeclarationTarget target = declarationTarget(source, qualifiedNameAt(editor->lineText(line), editor->caretColumn() - 1));
    if (target.kind == DeclarationTarget::Kind::None)
        return false;
    if (target.kind == DeclarationTarget::Kind::Here) {
        jump(from, from, target.place);
        return true;
    }

    const std::string &sourcePath = from->systemPath();
    const auto file = m_definitions->definitionFile(target.module, sourcePath, m_definitions->dialectOf(source, sourcePath));
    if (!file)
        return false;
    const QString path = fromNativePath(*file);
    // A definition edited in its tab is read as the tab holds it; else the
    // file, read once, serves.
    const DocumentTab *open = m_documents->find(path);
    const auto definition = open && open->editor()->isModified()
                                ? std::make_shared<const Modula2Module>(readModula2Module(open->editor()->documentBytes()))
                                : m_definitions->read(*file);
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

bool ModuleNavigator::goBack()
{
    while (!m_history.empty()) {
        const Place place = m_history.back();
        m_history.pop_back();
        DocumentTab *document = place.document;
        if (document)
            m_documents->activate(document);
        else if (!place.path.isEmpty())
            document = show(place.path, place.readOnly);
        if (document) {
            m_documents->placeCaret(document, place.line, place.column);
            return true;
        }
    }
    return false;
}

DocumentTab *ModuleNavigator::showFrom(DocumentTab *from, const QString &path)
{
    return show(path, opensReadOnly(from, path));
}

DocumentTab *ModuleNavigator::show(const QString &path, bool readOnly)
{
    return m_documents->show(path, {.readOnly = readOnly, .caption = {}});
}

void ModuleNavigator::jump(DocumentTab *from, DocumentTab *to, const SourcePlace &place)
{
    const DocumentEditor *editor = from->editor();
    m_history.push_back({from, from->path(), editor->isReadOnly(), editor->caretLine(), editor->caretColumn()});
    if (m_history.size() > HistoryLimit)
        m_history.pop_front();
    m_documents->placeCaret(to, place.line + 1, place.column + 1);
}

// Modules read as the user sees them: an open document's text, edited or not, else the file on disk.
#include "ui/OpenModules.h"

#include "core/DefinitionModules.h"
#include "editor/DocumentEditor.h"
#include "core/PathRules.h"
#include "core/platform/Platform.h"
#include "editor/QtBytes.h"
#include "ui/DocumentSet.h"
#include "ui/DocumentTab.h"

#include <QDir>

using namespace zelkated;

OpenModules::OpenModules(DocumentSet *documents, DefinitionModules *definitions, QObject *parent)
    : QObject(parent)
    , m_documents(documents)
    , m_definitions(definitions)
{
    m_typing.setSingleShot(true);
    m_typing.setInterval(TypingPauseMs);
    connect(documents, &DocumentSet::modified, this, [this](DocumentTab *document) {
        if (auto reading = m_readings.find(document); reading != m_readings.end())
            reading->stale = true;
        m_typing.start();
    });
    connect(documents, &DocumentSet::closing, this, [this](DocumentTab *document) { m_readings.remove(document); });
}

std::shared_ptr<const Modula2Module> OpenModules::of(DocumentTab *document)
{
    Reading &reading = m_readings[document];
    if (!reading.module || (reading.stale && !m_typing.isActive())) {
        reading.module = std::make_shared<const Modula2Module>(read(document->editor()));
        reading.stale = false;
    }
    return reading.module;
}

std::shared_ptr<const Modula2Module> OpenModules::at(const std::string &systemPath)
{
    // Compared by their names first: a module importing thousands must not
    // look up each of them on disk once per open document.
    const PathRules rules = platform::pathRules();
    const std::string name = fileNamePart(systemPath, rules);
    for (DocumentTab *document : m_documents->documents()) {
        if (!document->isUntitled() && fileNamePart(document->systemPath(), rules) == name) {
            if (DocumentTab *open = m_documents->find(fromNativePath(systemPath)))
                return of(open);
            break;
        }
    }
    return m_definitions->read(systemPath);
}

std::string OpenModules::sourcePathOf(const DocumentTab *document)
{
    if (!document->isUntitled())
        return document->systemPath();
    return nativePath(QDir::current().filePath("sin_titulo.mod"));
}

Modula2Module OpenModules::read(const DocumentEditor *editor)
{
    // The editor's text is always there to read.
    return *readModula2Module([editor](std::size_t n) { return std::optional(editor->documentStart(n)); });
}

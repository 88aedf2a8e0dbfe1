// Modules read as the user sees them: an open document's text, edited or not, else the file on disk.
#include "ui/OpenModules.h"

#include "core/DefinitionModules.h"
#include "editor/DocumentEditor.h"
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
        reading.module = std::make_shared<const Modula2Module>(readModula2Module(document->editor()->documentBytes()));
        reading.stale = false;
    }
    return reading.module;
}

std::shared_ptr<const Modula2Module> OpenModules::at(const QString &path)
{
    if (DocumentTab *open = m_documents->find(path))
        return of(open);
    return m_definitions->read(nativePath(path));
}

std::string OpenModules::sourcePathOf(const DocumentTab *document)
{
    if (!document->isUntitled())
        return nativePath(document->path());
    return nativePath(QDir::current().filePath("sin_titulo.mod"));
}

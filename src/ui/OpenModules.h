// Modules read as the user sees them: an open document's text, edited or not, else the file on disk.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <string>

namespace zelkated {
class DefinitionModules;
struct Modula2Module;
}
class DocumentEditor;
class DocumentSet;
class DocumentTab;

// Completion and the jumps between modules read modules through here, so
// that both see a definition the user has edited and not saved. A document's
// reading is kept while the user types and read again once typing pauses,
// so that a list that follows each keystroke does not read the module again
// at each one.
class OpenModules : public QObject
{
    Q_OBJECT
public:
    static constexpr int TypingPauseMs = 500;

    OpenModules(DocumentSet *documents, zelkated::DefinitionModules *definitions, QObject *parent = nullptr);

    // The module in document's text.
    std::shared_ptr<const zelkated::Modula2Module> of(DocumentTab *document);
    // The module in the file at systemPath: the text of the document open
    // on it, else the file, read once while it does not change. Null when
    // neither is there.
    std::shared_ptr<const zelkated::Modula2Module> at(const std::string &systemPath);
    // Where a document's module looks for the modules it imports: its file,
    // or for an untitled document a file in the current folder.
    static std::string sourcePathOf(const DocumentTab *document);
    // The module in an editor's text, read from no more of it than the
    // module's heading and declarations need.
    static zelkated::Modula2Module read(const DocumentEditor *editor);

private:
    struct Reading {
        std::shared_ptr<const zelkated::Modula2Module> module;
        bool stale = false;
    };

    DocumentSet *m_documents;
    zelkated::DefinitionModules *m_definitions;
    QHash<const DocumentTab *, Reading> m_readings;
    // Running while the user types: stale readings still serve until it ends.
    QTimer m_typing;
};

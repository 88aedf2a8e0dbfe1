// Going between modules: a module's other half (F4), the declaration of a name (F12, Ctrl+click) and back (Alt+Left).
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>

namespace zelkated {
class DefinitionModules;
struct SourcePlace;
}
class DocumentSet;
class DocumentTab;

// Each command works on the active document and returns false, changing
// nothing, when it has nowhere to go. A file reached from a document opens
// read-only, as the library browser opens library files, when it lies
// outside that document's folder or the document is read-only itself.
class ModuleNavigator : public QObject
{
    Q_OBJECT
public:
    // The places left by the latest jumps that Alt+Left can go back to.
    static constexpr std::size_t HistoryLimit = 20;

    ModuleNavigator(DocumentSet *documents, zelkated::DefinitionModules *definitions, QObject *parent = nullptr);

    // A .mod's .def or a .def's .mod, from the document's folder first, then
    // from the library folders: activated when open, else opened.
    bool switchCounterpart();
    // The declaration of the name at the caret shown with the caret on its
    // name, the place left remembered.
    bool goToDeclaration();
    // Back to the place the latest remembered jump left. A place whose
    // document was closed since is opened again from its file; one that
    // never had a file is passed over.
    bool goBack();

private:
    struct Place {
        QPointer<DocumentTab> document;
        QString path;
        bool readOnly = false;
        int line = 1;
        int column = 1;
    };

    // The document on path, activated or opened for a jump from `from`.
    DocumentTab *showFrom(DocumentTab *from, const QString &path);
    // The document on path activated, else opened; null when the file
    // cannot be read.
    DocumentTab *show(const QString &path, bool readOnly);
    // Remembers where from's caret is, then puts the caret at place in to.
    void jump(DocumentTab *from, DocumentTab *to, const zelkated::SourcePlace &place);

    DocumentSet *m_documents;
    zelkated::DefinitionModules *m_definitions;
    std::deque<Place> m_history;
};

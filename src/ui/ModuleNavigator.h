// Going between modules: a module's other half (F4) and the declaration of a name (F12, Ctrl+click).
#pragma once

#include <QObject>
#include <QString>

#include <string>

namespace zelkated {
class DefinitionModules;
struct SourcePlace;
}
class DocumentSet;
class DocumentTab;
class NavigationHistory;
class OpenModules;

// Each command works on the active document and returns false, changing
// nothing, when it has nowhere to go. A file reached from a document opens
// read-only, as the library browser opens library files, when it lies
// outside that document's folder or the document is read-only itself.
class ModuleNavigator : public QObject
{
    Q_OBJECT
public:
    // history remembers the places the jumps to declarations leave.
    ModuleNavigator(DocumentSet *documents, NavigationHistory *history, zelkated::DefinitionModules *definitions,
                    OpenModules *modules, QObject *parent = nullptr);

    // A .mod's .def or a .def's .mod, from the document's folder first, then
    // from the library folders: activated when open, else opened.
    bool switchCounterpart();
    // When the active document is a definition module, saved and editable,
    // whose implementation is nowhere: the path the implementation would
    // have beside it. Empty otherwise.
    QString missingImplementation() const;
    // A new, unsaved document at path holding the implementation's first
    // text, made from the active definition module.
    void createImplementation(const QString &path);
    // The declaration of the name at the caret shown with the caret on its
    // name, the place left remembered. On a procedure's own heading, its
    // heading in the module's other half.
    bool goToDeclaration();

private:

    // The document on path, activated or opened for a jump from `from`.
    DocumentTab *showFrom(DocumentTab *from, const QString &path);
    // Remembers where from's caret is, then puts the caret at place in to; a
    // jump to where the caret already is remembers nothing.
    void jump(DocumentTab *from, DocumentTab *to, const zelkated::SourcePlace &place);
    // The same procedure's heading in from's other half; false when it has none.
    bool goToOtherHeading(DocumentTab *from, const std::string &procedure);

    DocumentSet *m_documents;
    NavigationHistory *m_history;
    zelkated::DefinitionModules *m_definitions;
    OpenModules *m_modules;
};

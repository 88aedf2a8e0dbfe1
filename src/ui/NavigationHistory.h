// The places the caret left at each jump, for Alt+Left to go back to.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <optional>

class DocumentSet;
class DocumentTab;

// Every command that takes the caret somewhere else by itself (a message's
// place, the next error, a declaration, a line or procedure chosen, a
// debugger's stop) records where it was before it moves it; goBack()
// returns there, latest first.
class NavigationHistory : public QObject
{
    Q_OBJECT
public:
    // The places left by the latest jumps that are kept.
    static constexpr std::size_t Limit = 20;

    explicit NavigationHistory(DocumentSet *documents, QObject *parent = nullptr);

    // Remembers where from's caret stands, before a jump moves it; nothing
    // for no document, or for the place remembered last.
    void record(DocumentTab *from);
    // Back to the latest remembered place that is not where the caret
    // stands: its document made active, the caret there. A place whose
    // document was closed since is opened again from its file; one that
    // never had a file is passed over. False when none is left.
    bool goBack();

private:
    struct Place {
        QPointer<DocumentTab> document;
        QString path;
        bool readOnly = false;
        int line = 1;
        int column = 1;
        bool operator==(const Place &) const = default;
    };
    Place placeOf(DocumentTab *document) const;

    DocumentSet *m_documents;
    std::deque<Place> m_places;
};

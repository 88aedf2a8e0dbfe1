// The places the caret left at each jump, for Alt+Left to go back to.
#include "ui/NavigationHistory.h"

#include "editor/DocumentEditor.h"
#include "ui/DocumentSet.h"
#include "ui/DocumentTab.h"

// Keeps the places left as a stack, the newest at the back. record() reads the caret at the moment
// of the call, so it has to come before the jump. goBack() takes places off until one can be
// shown, and a place taken off is not kept for going forward again.
NavigationHistory::NavigationHistory(DocumentSet *documents, QObject *parent)
    : QObject(parent)
    , m_documents(documents)
{
}

NavigationHistory::Place NavigationHistory::placeOf(DocumentTab *document) const
{
    const DocumentEditor *editor = document->editor();
    return {document, document->path(), editor->isReadOnly(), editor->caretLine(), editor->caretColumn()};
}

void NavigationHistory::record(DocumentTab *from)
{
    if (!from)
        return;
    const Place place = placeOf(from);
    if (!m_places.empty() && m_places.back() == place)
        return;
    m_places.push_back(place);
    // The oldest place goes when a twenty-first is added.
    if (m_places.size() > Limit)
        m_places.pop_front();
}

bool NavigationHistory::goBack()
{
    DocumentTab *active = m_documents->active();
    const auto here = active ? std::optional(placeOf(active)) : std::nullopt;
    while (!m_places.empty()) {
        const Place place = m_places.back();
        m_places.pop_back();
        if (here && place == *here)
            continue;
        // The QPointer is null once the tab is destroyed; the path and read-only flag copied into
        // the place then serve to open the file again.
        DocumentTab *document = place.document;
        if (document)
            m_documents->activate(document);
        else if (!place.path.isEmpty())
            document = m_documents->show(place.path, {.readOnly = place.readOnly, .caption = {}});
        if (document) {
            m_documents->placeCaret(document, place.line, place.column);
            return true;
        }
    }
    return false;
}

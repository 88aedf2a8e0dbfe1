// Silences some of a Scintilla view's change notices for one scope.
#pragma once

#include <Qsci/qsciscintillabase.h>

// For bookkeeping no one listens for: each notice is a signal, and some
// signals make QScintilla count characters from the start of the text.
// The notices the view sent before come back when the scope ends.
class QuietChangeNotices
{
public:
    // The SC_MOD_ flags to silence; all of them by default.
    explicit QuietChangeNotices(QsciScintillaBase *view, long silenced = ~0L)
        : m_view(view)
        , m_eventMask(view->SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK))
    {
        m_view->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, m_eventMask & ~silenced);
    }
    ~QuietChangeNotices() { m_view->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, m_eventMask); }
    QuietChangeNotices(const QuietChangeNotices &) = delete;
    QuietChangeNotices &operator=(const QuietChangeNotices &) = delete;

private:
    QsciScintillaBase *m_view;
    long m_eventMask;
};

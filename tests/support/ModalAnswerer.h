// Answers a test's modal boxes and file dialogs, one queued answer each; any other modal fails the test.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>

class ModalAnswerer : public QObject
{
public:
    using Answer = std::function<void(QWidget *modal)>;

    // What a modal showed when it was answered or turned away.
    struct Seen {
        QString className;
        QString objectName;
        QString title;
        QString text; // a message box's text, else empty
    };

    // Watches for modals for as long as it lives: one that is active while
    // no answer is left for it fails the test, is recorded in seen() and is
    // rejected, so an unexpected box cannot block the test for good.
    explicit ModalAnswerer(QObject *parent = nullptr);

    // Answers are given in the order they were added, each to the modal
    // widget that is active when the previous answer has run; a modal that
    // stays open after its answer gets the next one. A modal opened by an
    // answer while it runs takes the answers after it.
    void answerNextModal(Answer answer);
    void pressButton(QMessageBox::StandardButton button);
    // Types path into Qt's own file dialog and accepts, as a user would.
    void chooseFile(const QString &path);
    void cancel();

    const QList<Seen> &seen() const { return m_seen; }
    // Every answer has been given.
    bool done() const { return m_answers.empty() && !m_answering; }

private:
    void poll();
    Seen record(QWidget *modal);

    std::deque<Answer> m_answers;
    QList<Seen> m_seen;
    QTimer m_timer;
    // An answer has been taken from the queue and not yet started.
    bool m_answering = false;
    // The modals whose answers are running, innermost last: each is left
    // alone until its answer returns.
    QList<QPointer<QWidget>> m_running;
    // The modal answered last gets one poll to finish closing before it
    // counts as unexpected.
    QPointer<QWidget> m_lastAnswered;
};

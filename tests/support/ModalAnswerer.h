// Answers the modal boxes and file dialogs a test's code opens, one queued answer each.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>

class ModalAnswerer : public QObject
{
public:
    using Answer = std::function<void(QWidget *modal)>;

    // What a modal showed when it was answered.
    struct Seen {
        QString className;
        QString objectName;
        QString title;
        QString text; // a message box's text, else empty
    };

    explicit ModalAnswerer(QObject *parent = nullptr);

    // Answers are given in the order they were added, each to the modal
    // widget that is active when the previous answer has run; a modal that
    // stays open after its answer gets the next one.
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

    std::deque<Answer> m_answers;
    QList<Seen> m_seen;
    QTimer m_timer;
    bool m_answering = false;
};

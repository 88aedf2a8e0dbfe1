// Answers a test's modal boxes and file dialogs, one queued answer each; any other modal fails the test.
#include "support/ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

#include <utility>

namespace {

// Turns a modal away as its cancel or close button would.
void dismiss(QWidget *modal)
{
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
}

// Closes a modal that got an answer meant for another kind, so the test
// fails instead of hanging.
void closeUnexpected(QWidget *modal, const char *expected)
{
    ADD_FAILURE() << "expected a " << expected << ", the active modal is a "
                  << modal->metaObject()->className() << " \"" << modal->windowTitle().toStdString() << "\"";
    dismiss(modal);
}

} // namespace

ModalAnswerer::ModalAnswerer(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    m_timer.start();
}

void ModalAnswerer::answerNextModal(Answer answer)
{
    m_answers.push_back(std::move(answer));
}

void ModalAnswerer::pressButton(QMessageBox::StandardButton button)
{
    answerNextModal([button](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box || !box->button(button))
            return closeUnexpected(modal, "message box with that button");
        box->button(button)->click();
    });
}

void ModalAnswerer::chooseFile(const QString &path)
{
    answerNextModal([path](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        auto *nameEdit = dialog ? dialog->findChild<QLineEdit *>("fileNameEdit") : nullptr;
        if (!nameEdit)
            return closeUnexpected(modal, "Qt file dialog");
        nameEdit->setText(path);
        // The file dialog checks the typed name in its accept(), as when the
        // user presses its button.
        static_cast<QDialog *>(dialog)->accept();
    });
}

void ModalAnswerer::cancel()
{
    answerNextModal(dismiss);
}

ModalAnswerer::Seen ModalAnswerer::record(QWidget *modal)
{
    auto *box = qobject_cast<QMessageBox *>(modal);
    m_seen.append({modal->metaObject()->className(), modal->objectName(), modal->windowTitle(),
                   box ? box->text() : QString()});
    return m_seen.back();
}

void ModalAnswerer::poll()
{
    if (m_answering)
        return;
    QWidget *modal = QApplication::activeModalWidget();
    const bool mayBeClosing = modal && modal == std::exchange(m_lastAnswered, nullptr);
    if (!modal || mayBeClosing || m_running.contains(modal))
        return;
    const Seen seen = record(modal);
    Answer answer = dismiss;
    if (m_answers.empty()) {
        ADD_FAILURE() << "unexpected modal " << seen.className.toStdString() << " \"" << seen.title.toStdString()
                      << "\": \"" << seen.text.toStdString() << "\"";
    } else {
        answer = std::move(m_answers.front());
        m_answers.pop_front();
    }
    // Queued, not run here: an answer that leads to another modal must not
    // block this timer inside its own slot.
    m_answering = true;
    QPointer<QWidget> target = modal;
    QMetaObject::invokeMethod(
        this,
        [this, target, answer = std::move(answer)] {
            m_answering = false;
            if (!target)
                return;
            m_running.append(target);
            answer(target);
            m_running.removeLast();
            m_lastAnswered = target;
        },
        Qt::QueuedConnection);
}

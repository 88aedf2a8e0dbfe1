// Answers the modal boxes and file dialogs a test's code opens, one queued answer each.
#include "support/ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// Closes a modal that got an answer meant for another kind, so the test
// fails instead of hanging.
void closeUnexpected(QWidget *modal, const char *expected)
{
    ADD_FAILURE() << "expected a " << expected << ", the active modal is a "
                  << modal->metaObject()->className() << " \"" << modal->windowTitle().toStdString() << "\"";
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
}

} // namespace

ModalAnswerer::ModalAnswerer(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
}

void ModalAnswerer::answerNextModal(Answer answer)
{
    m_answers.push_back(std::move(answer));
    m_timer.start();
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
    answerNextModal([](QWidget *modal) {
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    });
}

void ModalAnswerer::poll()
{
    if (m_answering)
        return;
    if (m_answers.empty()) {
        m_timer.stop();
        return;
    }
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    auto *box = qobject_cast<QMessageBox *>(modal);
    m_seen.append({modal->metaObject()->className(), modal->objectName(), modal->windowTitle(),
                   box ? box->text() : QString()});
    Answer answer = std::move(m_answers.front());
    m_answers.pop_front();
    // Queued, not run here: an answer that leads to another modal must not
    // block this timer inside its own slot.
    m_answering = true;
    QPointer<QWidget> target = modal;
    QMetaObject::invokeMethod(
        this,
        [this, target, answer = std::move(answer)] {
            m_answering = false;
            if (target)
                answer(target);
        },
        Qt::QueuedConnection);
}

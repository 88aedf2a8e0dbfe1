// Turns the toolkit's abort when no display can be reached into a short Spanish answer.
#include "app/ToolkitStartGuard.h"

#include "app/CommandLine.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <cstdlib>

namespace {

// Keeps the handler's state at file level, because a Qt message handler is a plain function with
// no object to reach. The constructor installs holdOrAnswer, which queues messages with their own
// copies of the context's strings. The destructor reinstates the earlier handler first, so that
// the replay, in order of arrival, reaches it instead of joining the queue again.
struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

QString guardedProgram;
QList<HeldMessage> heldMessages;
QtMessageHandler previousHandler = nullptr;

void holdOrAnswer(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        printText(stderr, commandLineNoDisplay(guardedProgram));
        std::fflush(stderr);
        // Ends without running destructors or exit handlers, and need not flush streams, hence the
        // fflush before it.
        std::_Exit(1);
    }
    heldMessages.append({type, context.file, context.function, context.category, context.line, text});
}

} // namespace

ToolkitStartGuard::ToolkitStartGuard(const QString &program)
{
    guardedProgram = program;
    previousHandler = qInstallMessageHandler(holdOrAnswer);
}

ToolkitStartGuard::~ToolkitStartGuard()
{
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage &held : std::as_const(heldMessages)) {
        const QMessageLogContext context(held.file.constData(), held.line, held.function.constData(),
                                         held.category.constData());
        qt_message_output(held.type, context, held.text);
    }
    heldMessages.clear();
}

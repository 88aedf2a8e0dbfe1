// The entry point: the command line, then the editor's run with the files named.
#include "app/CommandLine.h"
#include "app/EditorSession.h"
#include "app/ZelkatedApplication.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

// Answers --help, --version and an unknown option; the exit code, or nothing
// when the program goes on to open the files named.
std::optional<int> answerCommandLine(const CommandLine &line, const QString &program)
{
    switch (line.action) {
    case CommandLine::Action::Help:
        printText(stdout, commandLineHelp(program));
        return 0;
    case CommandLine::Action::Version:
        printText(stdout, commandLineVersion());
        return 0;
    case CommandLine::Action::UnknownOption:
        printText(stderr, commandLineUnknownOption(program, line.unknownOption));
        return 2;
    case CommandLine::Action::Open:
        break;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    const QString program = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    // Help and version need no display, so they are answered before the
    // toolkit starts; other options may be the toolkit's own, which it takes
    // out of the list as it starts.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLine early = CommandLine::parse(arguments);
    if (early.action == CommandLine::Action::Help || early.action == CommandLine::Action::Version)
        return *answerCommandLine(early, program);

    const QDir startFolder = QDir::current();
    ZelkatedApplication app(argc, argv);
    const CommandLine line = CommandLine::parse(app.arguments().mid(1));
    if (const std::optional<int> exitCode = answerCommandLine(line, program))
        return *exitCode;
    try {
        runEditorSession(line.files, startFolder, program);
    } catch (const std::exception &error) {
        app.showException(error);
    }
    return 0;
}

// The entry point: the command line, then the editor's run with the files named.
#include "app/CommandLine.h"
#include "app/EditorSession.h"
#include "app/ToolkitStartGuard.h"
#include "app/ZelkatedApplication.h"

#include <QDir>
#include <QFileInfo>

#include <optional>
#include <vector>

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
    // Every option is answered before the toolkit starts, as it needs a
    // display; the toolkit is given its own options only, never a file name.
    QByteArrayList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(argv[i]);
    const CommandLine line = CommandLine::parse(arguments);
    if (const std::optional<int> exitCode = answerCommandLine(line, program))
        return *exitCode;
    QByteArrayList toolkitArguments = line.toolkitOptions;
    std::vector<char *> toolkitArgv{argv[0]};
    for (QByteArray &argument : toolkitArguments)
        toolkitArgv.push_back(argument.data());
    int toolkitArgc = int(toolkitArgv.size());
    toolkitArgv.push_back(nullptr);

    const QDir startFolder = QDir::current();
    std::optional<ZelkatedApplication> app;
    {
        const ToolkitStartGuard guard(program);
        app.emplace(toolkitArgc, toolkitArgv.data());
    }
    try {
        runEditorSession(line.files, startFolder, program);
    } catch (const std::exception &error) {
        app->showException(error);
    }
    return 0;
}

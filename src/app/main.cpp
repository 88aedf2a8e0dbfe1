// The entry point: the command line, the windows in their order of creation, the files named, the message loop.
#include "app/CommandLine.h"
#include "app/StartupFiles.h"
#include "app/ZelkatedApplication.h"
#include "ui/Uacercade.h"
#include "ui/Uconfig.h"
#include "ui/Uparam.h"
#include "ui/Uzelkated.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// Answers --help, --version and an unknown option; the exit code, or nothing
// when the program goes on to open the files named.
std::optional<int> answerCommandLine(const CommandLine &line, const QString &program)
{
    switch (line.action) {
    case CommandLine::Action::Help:
        print(stdout, commandLineHelp(program));
        return 0;
    case CommandLine::Action::Version:
        print(stdout, commandLineVersion());
        return 0;
    case CommandLine::Action::UnknownOption:
        print(stderr, commandLineUnknownOption(program, line.unknownOption));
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
    ZelkatedApplication app(toolkitArgc, toolkitArgv.data());
    try {
        // The main window loads the settings while it is built, before the
        // other windows exist, and saves them while it is destroyed, after them.
        auto mainWindow = std::make_unique<TfrmZelkatEd>();
        frmZelkatEd = mainWindow.get();
        frmAcercaDe = new TfrmAcercaDe(mainWindow.get());
        frmConfig = new TfrmConfig(mainWindow.get());
        frmParams = new TfrmParams(mainWindow.get());
        mainWindow->show();
        for (const QString &file : openStartupFiles(*mainWindow, line.files, startFolder))
            print(stderr, commandLineUnreadableFile(program, file));
        app.exec();
    } catch (const std::exception &error) {
        app.showException(error);
    }
    return 0;
}

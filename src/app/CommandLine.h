// The command line: the files to open at start-up, the toolkit's own options, or a request for the help or the version.
#pragma once

#include <QByteArrayList>
#include <QString>

#include <cstdio>

struct CommandLine {
    enum class Action { Open, Help, Version, UnknownOption };
    Action action = Action::Open;
    // As given, in the system's own bytes and in order; relative ones are
    // taken from the start folder. A name that is no valid text in the
    // system's encoding still names its file.
    QByteArrayList files;
    // The toolkit's own options with their values ("-platform offscreen",
    // "-reverse"), the only arguments the toolkit is given.
    QByteArrayList toolkitOptions;
    QString unknownOption; // the first argument that looked like an option and was none

    // arguments without the program's name. "--" ends the options: every later
    // argument is a file, even one that starts with "-". A lone "-" is a file.
    // Every option is answered here, before the toolkit needs a display.
    static CommandLine parse(const QByteArrayList &arguments);
};

// What the program prints: for --help, --version, an unknown option, a file it could not read, no display.
QString commandLineHelp(const QString &program);
QString commandLineVersion();
QString commandLineUnknownOption(const QString &program, const QString &option);
QString commandLineUnreadableFile(const QString &program, const QString &file);
// For a start where the toolkit finds no display to open the window on.
QString commandLineNoDisplay(const QString &program);

// Writes text to stream in the terminal's encoding.
void printText(std::FILE *stream, const QString &text);

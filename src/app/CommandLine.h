// The command line: the files to open at start-up, or a request for the help or the version.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>

struct CommandLine {
    enum class Action { Open, Help, Version, UnknownOption };
    Action action = Action::Open;
    QStringList files;     // as given, in order; relative ones are taken from the start folder
    QString unknownOption; // the first argument that looked like an option and was none

    // arguments without the program's name. "--" ends the options: every later
    // argument is a file, even one that starts with "-". A lone "-" is a file.
    static CommandLine parse(const QStringList &arguments);
};

// What the program prints: for --help, --version, an unknown option, a file it could not read.
QString commandLineHelp(const QString &program);
QString commandLineVersion();
QString commandLineUnknownOption(const QString &program, const QString &option);
QString commandLineUnreadableFile(const QString &program, const QString &file);

// Writes text to stream in the terminal's encoding.
void printText(std::FILE *stream, const QString &text);

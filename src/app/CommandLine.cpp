// The command line: the files to open at start-up, or a request for the help or the version.
#include "app/CommandLine.h"

CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine line;
    bool optionsEnded = false;
    for (const QString &argument : arguments) {
        if (optionsEnded || argument == "-" || !argument.startsWith('-')) {
            line.files.append(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            line.action = Action::Help;
            return line;
        } else if (argument == "--version") {
            line.action = Action::Version;
            return line;
        } else {
            line.action = Action::UnknownOption;
            line.unknownOption = argument;
            return line;
        }
    }
    return line;
}

QString commandLineHelp(const QString &program)
{
    return QStringLiteral("Uso: %1 [ARCHIVO...]\n"
                          "Editor y entorno de compilación para Modula-2.\n"
                          "\n"
                          "Abre cada ARCHIVO en su propia pestaña, en orden; la última queda activa.\n"
                          "\n"
                          "  -h, --help   muestra esta ayuda y termina\n"
                          "  --version    muestra la versión y termina\n"
                          "  --           lo que sigue son archivos, aunque empiecen por \"-\"\n")
        .arg(program);
}

QString commandLineVersion()
{
    return QStringLiteral("ZelkatEd " ZELKATED_VERSION "\n");
}

QString commandLineUnknownOption(const QString &program, const QString &option)
{
    return QStringLiteral("%1: opción desconocida: %2\nPruebe «%1 --help».\n").arg(program, option);
}

QString commandLineUnreadableFile(const QString &program, const QString &file)
{
    return QStringLiteral("%1: no se pudo abrir %2\n").arg(program, file);
}

void printText(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

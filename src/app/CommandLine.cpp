// The command line: the files to open at start-up, or a request for the help or the version.
#include "app/CommandLine.h"

namespace {

// The toolkit's documented options, which it reads with one or two leading
// dashes; those of the first list take a value, as the next argument or
// after "=".
const char *const toolkitOptionsWithValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                               "qwindowgeometry", "qwindowicon", "qwindowtitle", "session",
                                               "style", "stylesheet", "display", "geometry", "qmljsdebugger"};
const char *const toolkitSwitches[] = {"reverse", "widgetcount"};

// WithValue means that the value is the next argument, WithValueAttached that it follows "=" in
// the same one.
enum class ToolkitOption { None, Switch, WithValue, WithValueAttached };

// Expects an argument that starts with "-", as the first character is dropped unchecked. For
// "--style=fusion" two dashes go, "=" is found at index 5 and the name is cut to "style", which
// gives WithValueAttached.
ToolkitOption toolkitOption(const QByteArray &argument)
{
    QByteArray name = argument.mid(argument.startsWith("--") ? 2 : 1);
    const qsizetype equals = name.indexOf('=');
    const bool attached = equals >= 0;
    if (attached)
        name.truncate(equals);
    for (const char *option : toolkitOptionsWithValue) {
        if (name == option)
            return attached ? ToolkitOption::WithValueAttached : ToolkitOption::WithValue;
    }
    for (const char *option : toolkitSwitches) {
        // A switch takes no value, so "-reverse=1" matches nothing and ends as None.
        if (name == option && !attached)
            return ToolkitOption::Switch;
    }
    return ToolkitOption::None;
}

} // namespace

// Goes through the arguments once, from left to right. The first request for help or the version,
// or the first unknown option, returns at once, and what follows it is not looked at.
CommandLine CommandLine::parse(const QByteArrayList &arguments)
{
    CommandLine line;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray &argument = arguments[i];
        // An empty argument does not start with "-", so it too is kept as a file.
        if (optionsEnded || argument == "-" || !argument.startsWith('-')) {
            line.files.append(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            line.action = Action::Help;
            return line;
        } else if (argument == "--version") {
            line.action = Action::Version;
            // A valued option that comes last, such as a final "-platform", has no value to take
            // and falls through to the unknown options.
            return line;
        } else if (const ToolkitOption kind = toolkitOption(argument);
                   kind != ToolkitOption::None && (kind != ToolkitOption::WithValue || i + 1 < arguments.size())) {
            line.toolkitOptions.append(argument);
            // The next argument is consumed whatever it looks like: in "-platform --help" the
            // second is the value, not a request for help. The condition above keeps this index in
            // range.
            if (kind == ToolkitOption::WithValue)
                line.toolkitOptions.append(arguments[++i]);
        } else {
            line.action = Action::UnknownOption;
            line.unknownOption = QString::fromLocal8Bit(argument);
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
    // Both values go in through one arg call, so a "%2" inside the program's name is not itself
    // replaced.
    return QStringLiteral("%1: opción desconocida: %2\nPruebe «%1 --help».\n").arg(program, option);
}

QString commandLineUnreadableFile(const QString &program, const QString &file)
{
    return QStringLiteral("%1: no se pudo abrir %2\n").arg(program, file);
}

QString commandLineNoDisplay(const QString &program)
{
    return QStringLiteral("%1: no hay pantalla donde abrir la ventana (revise DISPLAY o WAYLAND_DISPLAY).\n"
                          "Pruebe «%1 --help».\n")
        .arg(program);
}

void printText(std::FILE *stream, const QString &text)
{
    // The converted bytes are a temporary that lives until fputs returns. No line end is added, so
    // the texts carry their own.
    std::fputs(text.toLocal8Bit().constData(), stream);
}

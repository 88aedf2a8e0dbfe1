// The compile, link and run scripts as data, in the Windows batch or the POSIX shell dialect.
#include "core/BuildScript.h"

#include "core/LineSplit.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string_view>

namespace zelkated {
namespace {

constexpr std::string_view captureFile = "comp.tmp";
constexpr std::string_view runErrorsFile = "errores.tmp";
constexpr std::string_view runStatusFile = "estado.tmp";

bool isWindows(PathRules rules)
{
    return rules.kind == PathRules::Kind::Windows;
}

// "Directory without separator, then a separator": unlike the directory with
// separator, a root gets a second one (C:\ gives C:\\).
std::string dirThenSeparator(std::string_view path, PathRules rules)
{
    return dirWithoutSeparator(path, rules) + rules.separator();
}

// The batch reader expands "%" even inside quotes; doubled, it reads back as one.
std::string batchText(std::string_view value)
{
    std::string text;
    for (const char c : value) {
        text += c;
        if (c == '%')
            text += '%';
    }
    return text;
}

// No Windows folder or file name holds a double quote, so one can come only
// from a crafted settings file or environment; within quotes it would end
// them early and let the rest run as a command.
std::string withoutDoubleQuotes(std::string_view value)
{
    std::string text;
    std::copy_if(value.begin(), value.end(), std::back_inserter(text), [](char c) { return c != '"'; });
    return text;
}

std::string batchQuoted(std::string_view value)
{
    return '"' + batchText(withoutDoubleQuotes(value)) + '"';
}

bool holdsBatchMetacharacter(std::string_view value)
{
    return value.find_first_of("&|<>^()\"") != std::string_view::npos;
}

// A piece that stands without quotes in the script is quoted only when cmd
// would read a metacharacter in it; otherwise it is written as it is.
std::string batchBare(std::string_view value)
{
    return holdsBatchMetacharacter(value) ? batchQuoted(value) : batchText(value);
}

// A word that starts a command line: besides the metacharacters, cmd splits
// it at blanks, ";", "," and "=", and takes a leading "@" as its own, so
// anything but letters, digits, "_", "." and "-" quotes it.
std::string batchCommandWord(std::string_view value)
{
    const bool plain = std::all_of(value.begin(), value.end(), [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.'
               || c == '-';
    });
    return plain ? batchText(value) : batchQuoted(value);
}

// Echo prints quotes as they are, so its metacharacters are escaped instead.
std::string batchEchoText(std::string_view value)
{
    std::string text;
    for (const char c : batchText(value)) {
        if (std::string_view("&|<>^()").find(c) != std::string_view::npos)
            text += '^';
        text += c;
    }
    return text;
}

std::string batchLibraryLine(std::string_view libraryDir)
{
    const std::string value = withoutDoubleQuotes(libraryDir);
    return holdsBatchMetacharacter(value) ? "SET \"M2LIB=" + batchText(value) + '"' : "SET M2LIB=" + batchText(value);
}

std::string shellQuoted(std::string_view value)
{
    std::string text = "'";
    for (const char c : value) {
        if (c == '\'')
            text += "'\\''";
        else
            text += c;
    }
    return text + "'";
}

std::string quoted(std::string_view value, PathRules rules)
{
    return isWindows(rules) ? batchQuoted(value) : shellQuoted(value);
}

// The parameters box holds one line; a break that reaches the script anyway
// would end the program line and run the rest as a command of its own.
std::string oneLine(std::string_view text)
{
    std::string line(text);
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return line;
}

// The run line (the module and the user's raw parameters) goes to a child
// interpreter as one argument: parameters that make no valid command (an
// unmatched quote, a stray parenthesis) fail in the child with its own
// message, a final "\" or "^" cannot join the script's next line, and the
// script always reaches its pause. The child reads the line as the script
// would have, so the parameters keep their meaning as the interpreter's words.
std::string shellChildLine(std::string_view line)
{
    return "/bin/sh -c " + shellQuoted(line);
}

// cmd reads the whole line first: every metacharacter and quote is escaped
// with "^" for that reading, so the child gets the line unchanged and the
// script's own line can neither end early nor run on into the next one.
// "%" is left to the script's reading, as in the line the child replaces.
std::string batchChildLine(std::string_view line)
{
    std::string escaped;
    for (const char c : line) {
        if (std::string_view("^&|<>()\"").find(c) != std::string_view::npos)
            escaped += '^';
        escaped += c;
    }
    return "\"%COMSPEC%\" /s /c ^\"" + escaped + "^\"";
}

// The program's standard error goes through tee to the file and on to the
// console, so the console still shows it where it came; the status is
// written by the group that runs the program, as a pipeline's own status
// would be tee's. Descriptor 3 carries the console's standard output past
// the pipe.
std::string shellProgramLine(std::string_view childLine, const std::string &errorsPath, const std::string &statusPath)
{
    return "{ { " + std::string(childLine) + " 2>&1 >&3 3>&-; echo $? > " + shellQuoted(statusPath) + "; } | tee "
           + shellQuoted(errorsPath) + " >&2; } 3>&1";
}

BuildScript emptyScript(std::string_view placePath, PathRules rules)
{
    BuildScript script;
    script.fileName = isWindows(rules) ? "temp.bat" : "temp.sh";
    script.lineBreak = isWindows(rules) ? "\r\n" : "\n";
    script.directory = dirWithSeparator(placePath, rules);
    script.currentDirectory = dirThenSeparator(placePath, rules);
    return script;
}

struct ToolCall {
    std::string_view tool;
    std::string_view option;
    std::string_view redirection;
};

// Compile and link differ only in their tool lines and, in batch, the "cls"
// of the link; both run in the build folder and move into the source's.
BuildScript toolScript(const ScriptInputs &in, PathRules rules, bool batchClearsScreen,
                       std::initializer_list<ToolCall> calls)
{
    BuildScript script = emptyScript(in.buildFolder, rules);
    auto &lines = script.lines;
    const std::string sourceDir = dirWithSeparator(in.sourcePath, rules);
    if (isWindows(rules)) {
        lines = {"@Echo off", "Break Off"};
        if (batchClearsScreen)
            lines.push_back("cls");
        lines.push_back(batchLibraryLine(in.libraryDir));
        lines.push_back("cd /d " + batchQuoted(sourceDir));
    } else {
        lines.push_back("M2LIB=" + shellQuoted(in.libraryDir) + "; export M2LIB");
        lines.push_back("cd " + shellQuoted(sourceDir));
    }
    const std::string module = ModuleName(in.sourcePath, rules);
    const std::string capture = capturePath(in.buildFolder, rules);
    for (const auto &call : calls) {
        lines.push_back(quoted(in.compilerDir + rules.separator() + std::string(call.tool), rules) + ' '
                        + quoted(module, rules) + std::string(call.option) + std::string(call.redirection)
                        + quoted(capture, rules));
    }
    return script;
}

} // namespace

std::string BuildScript::text() const
{
    return joinLines(lines, lineBreak);
}

std::string capturePath(const std::string &buildFolder, PathRules rules)
{
    return dirWithSeparator(buildFolder, rules) + std::string(captureFile);
}

std::string runErrorsPath(const std::string &buildFolder, PathRules rules)
{
    return dirWithSeparator(buildFolder, rules) + std::string(runErrorsFile);
}

std::string runStatusPath(const std::string &buildFolder, PathRules rules)
{
    return dirWithSeparator(buildFolder, rules) + std::string(runStatusFile);
}

BuildScript compileScript(const ScriptInputs &inputs, PathRules rules)
{
    return toolScript(inputs, rules, false,
                      {{"GENMAKE.EXE", "", " >> "}, {"M2COMP.exe", " /m", " >> "}});
}

BuildScript linkScript(const ScriptInputs &inputs, PathRules rules)
{
    return toolScript(inputs, rules, true, {{"M2LINK.exe", " /k", " > "}});
}

BuildScript runScript(const ScriptInputs &inputs, PathRules rules, bool programBuilt)
{
    BuildScript script = emptyScript(inputs.sourcePath, rules);
    script.needsWindow = true;
    const std::string module = ModuleName(inputs.sourcePath, rules);
    script.windowTitle = module;
    const std::string sourceDir = dirThenSeparator(inputs.sourcePath, rules);
    // Plain ASCII: the console's code page is not ours to know.
    const std::string notBuilt =
        "No existe el programa " + module + ": compile con F7 y enlace con F8 antes de ejecutarlo.";
    const std::string errors = runErrorsPath(inputs.buildFolder, rules);
    const std::string status = runStatusPath(inputs.buildFolder, rules);
    auto &lines = script.lines;
    if (isWindows(rules)) {
        lines = {"@Echo off", "Break Off", "cd " + batchBare(sourceDir), "cls"};
        if (programBuilt) {
            // The error output is shown once the program has ended; the
            // status is kept first, as "type" sets its own. The redirection
            // stands first, or a one-digit status would read as a handle.
            lines.push_back(batchChildLine(batchCommandWord(module) + "  " + oneLine(inputs.runParameters)) + " 2> "
                            + batchQuoted(errors));
            lines.push_back(">" + batchQuoted(status) + " Echo %ERRORLEVEL%");
            lines.push_back("type " + batchQuoted(errors));
        } else {
            lines.push_back("Echo " + batchEchoText(notBuilt));
        }
        lines.insert(lines.end(), {"Echo.", "Echo.", "Echo.", "pause"});
    } else {
        lines = {
            "cd " + shellQuoted(sourceDir),
            "clear",
            programBuilt ? shellProgramLine(shellChildLine(shellQuoted("./" + module) + "  " + oneLine(inputs.runParameters)),
                                            errors, status)
                         : "printf '%s\\n' " + shellQuoted(notBuilt),
            "echo; echo; echo",
            "printf '%s' 'Pulse Intro para continuar . . . '; read dummy",
        };
    }
    return script;
}

} // namespace zelkated

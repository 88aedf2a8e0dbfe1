// Records a scenario's conversation with real gdb as a transcript: "> command" sent, "< line" read.
// Usage: gdb_transcript_recorder principal|divide FOLDER OUT.mi (FOLDER holds the compiled program).
#include "GdbScenario.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace zelkated;

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::cerr << "usage: gdb_transcript_recorder principal|divide FOLDER OUT.mi\n";
        return 2;
    }
    const std::string which = argv[1], folder = argv[2];
    const bool principal = which == "principal";
    const std::string program = folder + (principal ? "/Principal" : "/Divide");
    std::ofstream out(argv[3]);

    int toGdb[2], fromGdb[2];
    if (pipe(toGdb) != 0 || pipe(fromGdb) != 0)
        return 1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(toGdb[0], 0);
        dup2(fromGdb[1], 1);
        close(toGdb[1]);
        close(fromGdb[0]);
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        std::vector<std::string> arguments = GdbDebugger::gdbArguments(program);
        std::vector<char *> argvGdb = {const_cast<char *>("gdb")};
        for (std::string &argument : arguments)
            argvGdb.push_back(argument.data());
        argvGdb.push_back(nullptr);
        execvp("gdb", argvGdb.data());
        _exit(127);
    }
    close(toGdb[0]);
    close(fromGdb[1]);
    FILE *input = fdopen(fromGdb[0], "r");

    test::GdbPlayer player(principal ? test::principalScenario(folder) : test::divideScenario(folder),
                              [&](const std::string &command) {
                                  out << "> " << command.substr(0, command.size() - 1) << '\n';
                                  if (write(toGdb[1], command.data(), command.size()) < 0)
                                      std::cerr << "gdb is gone\n";
                              });
    player.start();
    char buffer[1 << 16];
    std::string line;
    while (fgets(buffer, sizeof buffer, input)) {
        line += buffer;
        if (line.empty() || line.back() != '\n')
            continue;
        line.pop_back();
        out << "< " << line << '\n';
        player.line(line);
        line.clear();
    }
    waitpid(pid, nullptr, 0);
    std::cerr << player.outcome.snapshots.size() << " snapshots, exit "
              << player.outcome.exitCode.value_or(-999) << '\n';
    return 0;
}

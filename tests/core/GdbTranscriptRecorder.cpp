// Records a scenario's conversation with real gdb as a transcript: "> command" sent, "< line" read.
// Usage: gdb_transcript_recorder principal|divide FOLDER OUT.mi (FOLDER holds the compiled programs).
#include "GdbScenario.h"
#include "LiveGdb.h"

#include <fstream>
#include <iostream>

using namespace zelkated;
using namespace zelkated::test;

// Plays the chosen scenario against a live gdb and writes both directions of the conversation to
// the output file in the order they happen. The player turns lines read into the next commands
// until no more come, and a short summary goes to the error stream.
int main(int argc, char **argv)
{
    if (argc != 4) {
        std::cerr << "usage: gdb_transcript_recorder principal|divide FOLDER OUT.mi\n";
        return 2;
    }
    const std::string which = argv[1], folder = argv[2];
    const bool principal = which == "principal";
    std::ofstream out(argv[3]);

    LiveGdb gdb(gdbCommandLine(folder + (principal ? "/Principal" : "/Divide")), folder);
    if (!gdb.started()) {
        std::cerr << "gdb cannot be started\n";
        return 1;
    }
    GdbPlayer player(principal ? principalScenario(folder) : divideScenario(folder), [&](const std::string &command) {
        // The command's last character, its line end, is dropped because the transcript adds its
        // own.
        out << "> " << command.substr(0, command.size() - 1) << '\n';
        gdb.send(command);
    });
    player.start();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (const auto line = gdb.line(deadline)) {
        // Written before the player sees it: feeding the line can send commands at once, and their
        // "> " lines must follow the line that caused them.
        out << "< " << *line << '\n';
        player.line(*line);
    }
    std::cerr << player.outcome.snapshots.size() << " snapshots, exit " << player.outcome.exitCode.value_or(-999) << '\n';
    return 0;
}

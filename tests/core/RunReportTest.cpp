// What a run left behind: the exit status the run script wrote, and the positions the program's error output names.
#include "core/RunReport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace zelkated;

TEST(RunReport, TheExitStatusIsAWholeNumberEndedByALineBreak)
{
    struct Case { std::string written; std::optional<int> status; };
    const Case cases[] = {
        {"0\n", 0},
        {"134\n", 134},
        {"1\r\n", 1},
        // Windows' status of a program ended by an exception, as cmd prints it.
        {"-1073741676\r\n", -1073741676},
        // Cut short, or not written by the script.
        {"13", std::nullopt},
        {"", std::nullopt},
        {"\n", std::nullopt},
        {" 1\n", std::nullopt},
        {"1 \n", std::nullopt},
        {"x\n", std::nullopt},
        {"99999999999\n", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(exitStatus(c.written), c.status);
    }
}

// gm2's run-time messages carry no blank after the column; the lines of its
// own exception handler are refused by the caller, and lines naming no
// position give nothing.
TEST(RunReport, EveryPositionTheErrorOutputNamesIsARuntimeDiagnosticOnItsPaneLine)
{
    const std::string errors = "Div.mod:6:8: In program module Div\n"
                               "Div.mod:6:8:this division expression 'd' will cause an exception as the divisor is zero\n"
                               "RTExceptions.mod:684:35: In wholediv\n"
                               "Aborted\n"
                               "Pila.mod:12:3:the index will be out of bounds";
    std::vector<std::string> asked;
    const Diagnostics diagnostics = runtimeDiagnostics(errors, 1, [&](std::string_view file) {
        asked.emplace_back(file);
        return file != "RTExceptions.mod";
    });
    struct Expected { std::string file; int line, column, messageLine; std::string text; };
    const Expected expected[] = {
        {"Div.mod", 6, 8, 1, "In program module Div"},
        {"Div.mod", 6, 8, 2, "this division expression 'd' will cause an exception as the divisor is zero"},
        {"Pila.mod", 12, 3, 5, "the index will be out of bounds"},
    };
    ASSERT_EQ(diagnostics.size(), std::size(expected));
    for (std::size_t i = 0; i < diagnostics.size(); ++i) {
        SCOPED_TRACE(i);
        const Diagnostic d = diagnostics[i];
        EXPECT_EQ(d.file, expected[i].file);
        EXPECT_EQ(d.line, expected[i].line);
        EXPECT_EQ(d.column, expected[i].column);
        EXPECT_EQ(d.messageLine, expected[i].messageLine);
        EXPECT_EQ(d.text, expected[i].text);
        EXPECT_EQ(d.severity, Severity::Runtime);
    }
    EXPECT_EQ(asked, (std::vector<std::string>{"Div.mod", "Div.mod", "RTExceptions.mod", "Pila.mod"}));
    EXPECT_TRUE(runtimeDiagnostics("", 1, [](std::string_view) { return true; }).empty());
}

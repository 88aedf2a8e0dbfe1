// gdb's machine interface read line by line, on records recorded from gdb 13, on malformed lines, and commands quoted for it.
#include "core/MiCommand.h"
#include "core/MiRecord.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace zelkated;
using Kind = MiRecord::Kind;

namespace {

// For lines that must parse. ASSERT cannot be used in a function that returns a value, so a
// failure is recorded and the record still goes back for the caller's own checks.
MiRecord parsed(std::string_view line)
{
    const MiParsed result = parseMiRecord(line);
    EXPECT_EQ(result.error, "") << line;
    return result.record;
}

} // namespace

TEST(MiRecord, ReadsEachKindOfRecord)
{
    // An empty token means the line had no number in front. resultClass is filled for results and
    // async records, text for streams, and each stays empty otherwise.
    struct Case { std::string line; Kind kind; std::optional<std::uint64_t> token; std::string resultClass, text; };
    // Octal escapes stop after three digits: in the last case \101 gives A, and \0617 is \061, the
    // character 1, followed by a plain 7.
    const Case cases[] = {
        {"(gdb) ", Kind::Prompt, {}, "", ""},
        {"(gdb)\r\n", Kind::Prompt, {}, "", ""},
        {"^done", Kind::Result, {}, "done", ""},
        {"12^running", Kind::Result, 12, "running", ""},
        {"^exit", Kind::Result, {}, "exit", ""},
        {"*running,thread-id=\"all\"", Kind::ExecAsync, {}, "running", ""},
        {"+download,section=\".text\"", Kind::StatusAsync, {}, "download", ""},
        {"=thread-group-added,id=\"i1\"", Kind::NotifyAsync, {}, "thread-group-added", ""},
        {"~\"Reading symbols from Principal...\\n\"", Kind::ConsoleStream, {}, "", "Reading symbols from Principal...\n"},
        {"@\"hola\"", Kind::TargetStream, {}, "", "hola"},
        {"&\"44\\t./nptl/pthread_kill.c: No such file or directory.\\n\"", Kind::LogStream, {}, "",
         "44\t./nptl/pthread_kill.c: No such file or directory.\n"},
        {"~\"\"", Kind::ConsoleStream, {}, "", ""},
        // Every escape gdb writes; octal of one to three digits, bytes above 127 kept as they are.
        {R"(~"\"a\\b\" \101\0617 \e\a\r\f\v\b\' \361 ñ")", Kind::ConsoleStream, {}, "",
         "\"a\\b\" A17 \033\a\r\f\v\b' \361 ñ"},
    };
    for (const Case &c : cases) {
        const MiRecord record = parsed(c.line);
        EXPECT_EQ(record.kind, c.kind) << c.line;
        EXPECT_EQ(record.token, c.token) << c.line;
        EXPECT_EQ(record.resultClass, c.resultClass) << c.line;
        EXPECT_EQ(record.text, c.text) << c.line;
    }
}

TEST(MiRecord, ReadsTuplesListsOfValuesAndListsOfResults)
{
    // The adjacent raw literals join into a single line, since a record is parsed whole.
    const MiRecord stopped = parsed(
        R"(*stopped,reason="breakpoint-hit",disp="keep",bkptno="2",frame={addr="0x0000555555556b57",func="Figuras_Mueve",)"
        R"(args=[{name="p",value="..."},{name="dx",value="3"}],file="Figuras.mod",fullname="/tmp/a b/Figuras.mod",line="17",)"
        R"(arch="i386:x86-64"},thread-id="1",stopped-threads="all",core="0")");
    EXPECT_EQ(stopped.resultClass, "stopped");
    EXPECT_EQ(stopped.results.textOf("reason"), "breakpoint-hit");
    const MiValue *frame = stopped.results.find("frame");
    // find gives a pointer, checked with ASSERT because the next lines dereference it.
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->kind, MiValue::Kind::Tuple);
    EXPECT_EQ(frame->textOf("fullname"), "/tmp/a b/Figuras.mod");
    const MiValue *args = frame->find("args");
    ASSERT_NE(args, nullptr);
    ASSERT_EQ(args->kind, MiValue::Kind::List);
    ASSERT_EQ(args->items.size(), 2u);
    // Items of a list of values have an empty name; in a list of results, such as stack below,
    // each item carries its own.
    EXPECT_EQ(args->items[1].name, "");
    EXPECT_EQ(args->items[1].value.textOf("value"), "3");
    // textOf gives the same empty string for an absent name and for a value without text, so find
    // is what tells them apart.
    EXPECT_EQ(stopped.results.textOf("nothing"), "");
    EXPECT_EQ(stopped.results.textOf("frame"), ""); // a tuple has no text

    // A list of results repeats its name.
    const MiRecord stack = parsed(
        R"(7^done,stack=[frame={level="0",func="Figuras_Suma"},frame={level="1",func="_M2_Principal_init"}],empty=[],none={},)"
        R"(groups=["i1","i2"],nested=[[],[{}]])");
    EXPECT_EQ(stack.token, 7u);
    const MiValue *frames = stack.results.find("stack");
    ASSERT_NE(frames, nullptr);
    ASSERT_EQ(frames->items.size(), 2u);
    EXPECT_EQ(frames->items[0].name, "frame");
    EXPECT_EQ(frames->items[1].value.textOf("func"), "_M2_Principal_init");
    EXPECT_TRUE(stack.results.find("empty")->items.empty());
    EXPECT_EQ(stack.results.find("none")->kind, MiValue::Kind::Tuple);
    EXPECT_EQ(stack.results.find("groups")->items[1].value.text, "i2");
    // nested holds two lists: item 0 is empty, and item 1 holds one empty tuple, which is the
    // value reached here.
    EXPECT_EQ(stack.results.find("nested")->items[1].value.items[0].value.kind, MiValue::Kind::Tuple);

    // The escaped quotes belong to the message and must not end the string early.
    const MiRecord error = parsed(R"(^error,msg="No symbol \"noexiste\" in current context.")");
    EXPECT_EQ(error.resultClass, "error");
    EXPECT_EQ(error.results.textOf("msg"), "No symbol \"noexiste\" in current context.");
}

TEST(MiRecord, MalformedLinesGiveAnErrorAndNoRecord)
{
    // An octal escape must fit one byte: \777 is 511, over 255. Stream lines are refused both with
    // a token in front and with anything after the closing quote.
    const char *lines[] = {
        "",
        "hola  55",                              // the program's own output on gdb's terminal
        "Principal.mod:35:6: In program module Principal",
        "^",                                     // no class
        "^done,",                                // a result expected
        "^done,msg",                             // no "="
        "^done,msg=",                            // no value
        "^done,msg=abc",                         // a bare word is no value
        "^done,msg=\"abc",                       // unterminated
        "^done,msg=\"abc\\",                     // a backslash at the end
        "^done,msg=\"a\\qb\"",                   // unknown escape
        "^done,msg=\"\\777\"",                   // octal past a byte
        "^done,msg=\"a\"x",                      // trailing garbage
        "^done,a={x=\"1\"",                      // unclosed tuple
        "^done,a=[\"1\",\"2\"",                  // unclosed list
        "^done,a=[\"1\",x=\"2\"]",               // a list mixing values and results
        "^done,a={\"1\"}",                       // a tuple's members are named
        "^done,a=}",
        "~\"abc\" tail",
        "~abc",
        "5~\"abc\"",                              // streams carry no token
        "99999999999999999999999^done",         // token past 64 bits
        "(gdb) x",
    };
    for (const char *line : lines) {
        const MiParsed result = parseMiRecord(line);
        EXPECT_NE(result.error, "") << line;
        // No half-read result may leak out: in "^done,msg=" the class done comes before the error,
        // yet it must not be in the record, or a caller could take the line for a success.
        EXPECT_TRUE(result.record.resultClass.empty() && result.record.results.items.empty()) << line;
    }
    // Deep nesting fails cleanly instead of exhausting the stack.
    const std::string deep = "^done,a=" + std::string(100000, '[') + std::string(100000, ']');
    // The brackets balance, so depth alone is the reason for refusal, and the message must say so.
    EXPECT_NE(parseMiRecord(deep).error.find("nested"), std::string::npos);
    EXPECT_NE(parseMiRecord("^done,msg=\"abc").error.find("column"), std::string::npos);
}

TEST(MiRecord, ReadsEveryLineOfTheRecordedTranscripts)
{
    // Counted because the loop would also pass, having checked nothing, if the folder held no
    // matching lines.
    int lines = 0;
    // The macro must expand to a string literal, as it is joined to "/gdb" at compile time.
    for (const auto &entry : std::filesystem::directory_iterator(ZELKATED_TEST_DATA "/gdb")) {
        if (entry.path().extension() != ".mi")
            continue;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            // "> command" lines are what was sent, "< line" what gdb answered.
            if (!line.starts_with("< "))
                continue;
            // Dropping two characters removes the "< " mark and leaves the line as gdb sent it.
            const MiParsed result = parseMiRecord(std::string_view(line).substr(2));
            EXPECT_EQ(result.error, "") << entry.path() << ": " << line;
            ++lines;
        }
    }
    EXPECT_GT(lines, 100);
}

TEST(MiCommand, QuotesArgumentsOnlyWhereMiNeedsIt)
{
    struct Case { std::string text, argument; };
    // A blank, a quote of either kind, a backslash, a control character or an empty text brings
    // quotes; bytes above 127 alone do not. Control characters without a letter escape become
    // three octal digits, so 0x7F, which is 127, is written \177, and a digit after it could not
    // be read as part of it.
    const Case cases[] = {
        {"Figuras.mod", "Figuras.mod"},
        {"--source", "--source"},
        {"/tmp/a b/Figuras.mod", "\"/tmp/a b/Figuras.mod\""},
        {"", "\"\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\src\\M.mod", "\"C:\\\\src\\\\M.mod\""},
        {"it's", "\"it's\""},
        {"a\nb\tc\rd\x01" "e\x7f", "\"a\\nb\\tc\\rd\\001e\\177\""},
        {"año", "año"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(miArgument(c.text), c.argument) << c.text;
    // miCString quotes even where miArgument would leave the text bare.
    EXPECT_EQ(miCString("x"), "\"x\"");
    // Without a token the command starts at its dash; the newline ends it for gdb.
    EXPECT_EQ(miCommand(std::nullopt, "-exec-next"), "-exec-next\n");
    EXPECT_EQ(miCommand(42, "-break-insert", {"--source", "/tmp/a b/F.mod", "--line", "7"}),
              "42-break-insert --source \"/tmp/a b/F.mod\" --line 7\n");
    // Quoting and reading agree: a quoted argument reads back as the bytes it was made from.
    for (const Case &c : cases) {
        // The "~" turns the quoted string into a console stream record, whose text is the
        // unescaped content. miCString is needed here because a bare word after "~" is malformed.
        const MiParsed back = parseMiRecord("~" + miCString(c.text));
        EXPECT_EQ(back.record.text, c.text);
    }
}

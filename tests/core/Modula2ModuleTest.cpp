// The Modula-2 reader on small sources and on gm2's own: header, imports, module-level declarations and where they stand.
#include "core/Modula2Module.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace zelkated;

namespace {

// "P WriteString 2:10 (s: ARRAY OF CHAR)": kind letter, name, line:column from 1 and 0, parameters.
std::vector<std::string> described(const Modula2Module &module)
{
    // Indexed by the number of the declaration's kind, so the letters must keep the order of its
    // enumerators.
    static const char letters[] = {'C', 'T', 'V', 'P', 'E', 'M'};
    std::vector<std::string> lines;
    for (const Modula2Declaration &d : module.declarations) {
        std::string line = std::string(1, letters[int(d.kind)]) + " " + d.name + " " + std::to_string(d.place.line + 1) + ":"
                           + std::to_string(d.place.column);
        // Without this check a declaration with no parameters, such as "P Limpiar 18:10", would
        // end in a stray blank.
        if (!d.parameters.empty())
            line += " " + d.parameters;
        lines.push_back(line);
    }
    return lines;
}

// "InOut: WriteString WriteLn" for FROM, "Storage" for a qualified import.
std::vector<std::string> describedImports(const Modula2Module &module)
{
    std::vector<std::string> lines;
    for (const Modula2Import &import : module.imports) {
        // The colon marks a FROM import even when no names follow, so the half-typed "FROM InOut
        // IMPORT" reads "InOut:" and differs from a qualified "InOut".
        std::string line = import.module + (import.unqualified ? ":" : "");
        for (const std::string &name : import.names)
            line += " " + name;
        lines.push_back(line);
    }
    return lines;
}

// One source and all that its reading must give. Imports and declarations are compared as whole
// lists in source order, so an extra, missing or misplaced entry fails the row.
struct Case {
    const char *what;
    std::string source;
    Modula2Module::Kind kind;
    std::string name;
    std::vector<std::string> imports;
    std::vector<std::string> declarations;
};

} // namespace

// Compares header, imports and declarations of each source with the text forms made by described
// and describedImports. In "VAR i, j: INTEGER;" on the fourth line, j is at column 7, hence "V j
// 4:7".
TEST(Modula2Module, ReadsHeaderImportsAndDeclarations)
{
    using K = Modula2Module::Kind;
    const Case cases[] = {
        {"a program with both kinds of import",
         "MODULE Hola;\n"
         "FROM InOut IMPORT WriteString, WriteLn;\n"
         "IMPORT Storage, SYSTEM;\n"
         "VAR i, j: INTEGER;\n"
         "BEGIN\n  WriteString('Hola'); WriteLn\nEND Hola.\n",
         K::Program, "Hola", {"InOut: WriteString WriteLn", "Storage", "SYSTEM"}, {"V i 4:4", "V j 4:7"}},
        {"a definition module of every kind of declaration",
         "DEFINITION MODULE Pila;\n"
         "EXPORT QUALIFIED Pila, Tamano, Vacia, Meter;\n"
         "CONST Tamano = 100; Doble = Tamano * 2;\n"
         "TYPE\n"
         "  Pila;\n"
         "  Color = (rojo, verde,\n    azul);\n"
         "  Nodo = RECORD\n    CASE tag: Color OF\n      rojo: a: INTEGER | verde: b, c: CHAR\n    END;\n    x: ARRAY [0..9] OF CHAR\n  END;\n"
         "  Accion = PROCEDURE (VAR ARRAY OF CHAR): BOOLEAN;\n"
         "VAR Vacia: BOOLEAN; modo: (lento, rapido);\n"
         "PROCEDURE Meter (VAR p: Pila; x: SYSTEM.ADDRESS; n: CARDINAL);\n"
         "PROCEDURE Sacar (VAR p: Pila) : CARDINAL;\n"
         "PROCEDURE Limpiar;\n"
         "END Pila.\n",
         K::Definition, "Pila", {},
         {"C Tamano 3:6", "C Doble 3:20", "T Pila 5:2", "T Color 6:2", "E rojo 6:11", "E verde 6:17", "E azul 7:4",
          "T Nodo 8:2", "T Accion 14:2", "V Vacia 15:4", "V modo 15:20", "E lento 15:27", "E rapido 15:34",
          "P Meter 16:10 (VAR p: Pila; x: SYSTEM.ADDRESS; n: CARDINAL)", "P Sacar 17:10 (VAR p: Pila): CARDINAL",
          "P Limpiar 18:10"}},
        {"comments nest and hide what they hold; strings of either quote too",
         "IMPLEMENTATION MODULE C;\n"
         "(* PROCEDURE Falso; (* anidado *) PROCEDURE Falso2; *)\n"
         "CONST a = '(* no es comentario'; b = \"it's\";\n"
         "PROCEDURE P; BEGIN s := \"END P;\"; (* END P; *) END P;\n"
         "VAR despues: CHAR;\n"
         "END C.\n",
         K::Implementation, "C", {}, {"C a 3:6", "C b 3:33", "P P 4:10", "V despues 5:4"}},
        {"procedure bodies, nested procedures and local modules are skipped whole",
         "MODULE M;\n"
         "PROCEDURE Fuera (x: INTEGER);\n"
         "  VAR local: INTEGER;\n"
         "  PROCEDURE Dentro; BEGIN END Dentro;\n"
         "BEGIN\n  IF x > 0 THEN LOOP EXIT END ELSE CASE x OF 1: | 2: END END;\n"
         "  WHILE x > 0 DO DEC(x) END; REPEAT UNTIL TRUE\n"
         "END Fuera;\n"
         "MODULE Local; EXPORT q; VAR q: INTEGER; END Local;\n"
         "PROCEDURE Adelante; FORWARD;\n"
         "TYPE T = INTEGER;\n"
         "BEGIN Fuera(1) END M.\n",
         K::Program, "M", {}, {"P Fuera 2:10 (x: INTEGER)", "M Local 9:7", "P Adelante 10:10", "T T 11:5"}},
        {"gm2's own forms: a foreign module, pragmas, attributes, optional and open parameters",
         "DEFINITION MODULE FOR \"C\" libc ;\n"
         "PROCEDURE exit (r: INTEGER) <* noreturn *> ;\n"
         "PROCEDURE printf (format: ARRAY OF CHAR; ...) : [ INTEGER ] ;\n"
         "PROCEDURE __ATTRIBUTE__ __BUILTIN__ ((__builtin_sin)) sin (x: REAL) : REAL ;\n"
         "PROCEDURE HALT ([exitcode: INTEGER = -1]) ;\n"
         "END libc.\n",
         K::Definition, "libc", {},
         {"P exit 2:10 (r: INTEGER)", "P printf 3:10 (format: ARRAY OF CHAR; ...): [INTEGER]", "P sin 4:54 (x: REAL): REAL",
          "P HALT 5:10 ([exitcode: INTEGER = - 1])"}},
        {"line breaks of every kind, Windows-1252 bytes in comments and strings",
         "MODULE A;\r\nCONST a = 'a\xF1o';\r(* \xBFqu\xE9? *)\rVAR b: CHAR;\nEND A.",
         K::Program, "A", {}, {"C a 2:6", "V b 4:4"}},
        {"half-typed text: the reader carries on at the next section",
         "MODULE A;\nFROM InOut IMPORT\nCONST x = ;\nTYPE T = RECORD a: INTEGER;\nVAR v: T;\nPROCEDURE",
         K::Program, "A", {"InOut:"}, {"C x 3:6", "T T 4:5", "V v 5:4"}},
        {"no module header: a fragment is still read",
         "CONST k = 1;\nPROCEDURE P; END P;\n",
         K::Unknown, "", {}, {"C k 1:6", "P P 2:10"}},
        {"an unfinished comment hides the rest", "MODULE A; VAR a: CHAR; (* VAR b: CHAR;", K::Program, "A", {}, {"V a 1:14"}},
    };
    for (const Case &c : cases) {
        // The checks below carry no message of their own, so this names the row that failed.
        SCOPED_TRACE(c.what);
        const Modula2Module module = readModula2Module(c.source);
        EXPECT_EQ(module.kind, c.kind);
        EXPECT_EQ(module.name, c.name);
        EXPECT_EQ(describedImports(module), c.imports);
        EXPECT_EQ(described(module), c.declarations);
    }
}

TEST(Modula2Module, ExportsAndLookups)
{
    const Modula2Module definition = readModula2Module("DEFINITION MODULE D; FROM SYSTEM IMPORT ADDRESS; PROCEDURE P; END D.");
    // Just one export: ADDRESS is imported, and an import is not passed on. The assertion also
    // keeps front() from being called on an empty list.
    ASSERT_EQ(definition.exports().size(), 1u);
    EXPECT_EQ(definition.exports().front().name, "P");
    EXPECT_EQ(definition.namePlace, (SourcePlace{0, 18}));
    ASSERT_TRUE(definition.importBringing("ADDRESS"));
    EXPECT_EQ(definition.importBringing("ADDRESS")->module, "SYSTEM");
    EXPECT_EQ(definition.importBringing("address"), nullptr) << "names are case-sensitive";
    // importOf looks for the module imported from, while importBringing looks for a name on a FROM
    // list.
    EXPECT_TRUE(definition.importOf("SYSTEM"));

    const Modula2Module implementation = readModula2Module("IMPLEMENTATION MODULE D; PROCEDURE P; BEGIN END P; END D.");
    EXPECT_TRUE(implementation.exports().empty()) << "only a definition module exports";
    // A declaration of an implementation module can be found by name although it is not exported.
    ASSERT_TRUE(implementation.find("P"));
    EXPECT_EQ(implementation.find("p"), nullptr);
}

namespace {

namespace fs = std::filesystem;

// The text without its comments, nesting counted, as a second opinion.
std::string withoutComments(const std::string &text)
{
    std::string kept;
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An opening sign counts at any depth, which is what makes comments nest. Near the end of
        // the text compare simply takes the characters left, so the last one needs no special
        // case.
        if (text.compare(i, 2, "(*") == 0) {
            ++depth;
            // Steps over the star as well; otherwise "(*)" would open a comment and close it with
            // the same star.
            ++i;
        } else if (depth > 0 && text.compare(i, 2, "*)") == 0) {
            // Reached only inside a comment: a closing sign outside one is kept as text, and the
            // depth never falls below zero.
            --depth;
            ++i;
        } else if (depth == 0 || text[i] == '\n') {
            // Line breaks are kept even from within comments, so a heading below a comment of
            // several lines still starts a line for the search in headedProcedures.
            kept += text[i];
        }
    }
    return kept;
}

// The procedures whose headings start a line: in gm2's sources, the module-level ones.
std::set<std::string> headedProcedures(const std::string &text)
{
    // Matches only at the very start of a line, which leaves out indented procedures. The optional
    // group skips an attribute up to its double closing parenthesis: from "PROCEDURE __ATTRIBUTE__
    // __BUILTIN__ ((__builtin_sin)) sin" the name taken is sin, where without the group it would
    // be __ATTRIBUTE__.
    static const std::regex heading(R"((?:^|\n)PROCEDURE\s+(?:__ATTRIBUTE__[^)]*\)\)\s*)?(\w+))");
    std::set<std::string> names;
    // Kept in a variable because the regex iterators point into the string; a temporary would be
    // gone before the loop ran.
    const std::string code = withoutComments(text);
    for (auto it = std::sregex_iterator(code.begin(), code.end(), heading); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    return names;
}

// A set like that of headedProcedures, so the two compare directly: order does not matter, and a
// procedure announced with FORWARD and defined later counts once.
std::set<std::string> procedures(const Modula2Module &module)
{
    std::set<std::string> names;
    for (const Modula2Declaration &declaration : module.declarations)
        if (declaration.kind == Modula2Declaration::Kind::Procedure)
            names.insert(declaration.name);
    return names;
}

// Reads every gm2 source with the extension and hands over its text and reading.
void forEachGm2Source(const std::string &extension, const std::function<void(const fs::path &, const std::string &, const Modula2Module &)> &check)
{
    const fs::path root = ZELKATED_GM2_ROOT;
    // GTEST_SKIP returns from this function only, not from the test that called it. Both tests
    // make this call their last step, so nothing runs after a skip.
    if (root.empty() || !fs::is_directory(root))
        GTEST_SKIP() << "gm2's library is not installed";
    for (const auto &entry : fs::recursive_directory_iterator(root)) {
        // The extension is compared with its dot and in exact case, so a ".DEF" file would be
        // passed over here.
        if (!entry.is_regular_file() || entry.path().extension() != extension)
            continue;
        // Names the source at hand in every failure reported from within check.
        SCOPED_TRACE(entry.path().string());
        const std::string text = readFileBytes(entry.path().string());
        check(entry.path(), text, readModula2Module(text));
    }
}

} // namespace

TEST(Modula2Module, FindsEveryProcedureOfGm2sDefinitionModules)
{
    forEachGm2Source(".def", [](const fs::path &file, const std::string &text, const Modula2Module &module) {
        EXPECT_EQ(module.kind, Modula2Module::Kind::Definition);
        EXPECT_EQ(module.name, file.stem().string());
        const std::set<std::string> found = procedures(module);
        // Checked one way only: each heading found by the regular expression must have been read,
        // but the reader may find procedures the expression misses. The test of implementation
        // modules asks for equal sets.
        for (const std::string &name : headedProcedures(text))
            EXPECT_TRUE(found.count(name)) << name;
        // A loose check that exported names are taken from the source, wherever in it they stand.
        for (const Modula2Declaration &declaration : module.exports())
            EXPECT_NE(text.find(declaration.name), std::string::npos);
    });
}

TEST(Modula2Module, ReadsGm2sImplementationModules)
{
    forEachGm2Source(".mod", [](const fs::path &file, const std::string &text, const Modula2Module &module) {
        EXPECT_EQ(module.kind, Modula2Module::Kind::Implementation);
        EXPECT_EQ(module.name, file.stem().string());
        EXPECT_EQ(procedures(module), headedProcedures(text)) << "module-level procedures, and no nested one";
        // Every place names what it says: the line holds the name at that column.
        std::vector<std::string> lines;
        std::istringstream in(text);
        // Splits at LF only. A CR left at the end of a line does no harm, as it shifts no column
        // before it.
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        for (const Modula2Declaration &declaration : module.declarations) {
            // Places count lines from 0, so they index the vector directly, and this assertion
            // guards that access. A failure leaves only the lambda, and the next source is still
            // read.
            ASSERT_LT(declaration.place.line, int(lines.size()));
            EXPECT_EQ(lines[declaration.place.line].compare(declaration.place.column, declaration.name.size(), declaration.name), 0)
                << declaration.name;
        }
    });
}

// Read from the start of a source, the reader asks for no more than its
// heading and declarations need and reads what a reading of the whole does:
// a long body is left unread, long declarations are read in steps, a word
// cut at the end of a step ("BEGIN" of "BEGINNER") is read again whole, and
// nothing past ModuleReadLimit is asked for.
TEST(Modula2Module, ReadsOnlyTheStartTheDeclarationsNeed)
{
    // 65536 bytes, the size of the reader's first request. The expected figures below rest on it:
    // text just past one step makes the reader ask for 4 steps, and about 668,000 bytes of
    // declarations, more than 4 steps, make it ask for 16.
    const std::size_t step = 64u << 10;
    // Builds count procedures with short bodies, each about 65 bytes long, so the count sets how
    // far into the source the declarations reach.
    const auto declarations = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "PROCEDURE P" + std::to_string(i) + "(a: INTEGER): BOOLEAN;\nBEGIN RETURN TRUE END P" + std::to_string(i) + ";\n";
        return text;
    };
    // Ends inside a VAR section, so what a row adds first may be a plain variable such as "x:
    // INTEGER;".
    const std::string heading = "MODULE M;\nFROM InOut IMPORT WriteLn;\nVAR\n";
    // Pads the heading with a comment so that the "BEGIN" of "BEGINNER" ends at the first step.
    const std::string padded = heading + "(*" + std::string(step - heading.size() - 10, 'x') + "*)\n";
    const struct {
        const char *what;
        std::string source;
        std::size_t mostAsked;
    } cases[] = {
        {"a long body", heading + "x: INTEGER;\nBEGIN\n" + std::string(20u << 20, ' ') + "END M.\n", step},
        {"long declarations", heading + "x: INTEGER;\n" + declarations(10000) + "BEGIN\nEND M.\n", 16 * step},
        {"a word cut at a step", padded + "BEGINNER: INTEGER;\nPROCEDURE Q;\nBEGIN\nEND Q;\nBEGIN\nEND M.\n", 4 * step},
        {"declarations past the limit", heading + declarations(200000), ModuleReadLimit},
    };
    for (const auto &c : cases) {
        std::size_t mostAsked = 0;
        const auto read = readModula2Module([&](std::size_t n) -> std::optional<SourceStart> {
            // Records the largest request, whatever order the requests come in.
            mostAsked = std::max(mostAsked, n);
            // substr stops at the end of the source when n is larger. The second value tells the
            // reader that there is nothing more to ask for.
            return SourceStart{c.source.substr(0, n), n >= c.source.size()};
        });
        ASSERT_TRUE(read) << c.what;
        EXPECT_EQ(mostAsked, c.mostAsked) << c.what;
        // Reads in one go the very bytes the reader was given at most, so a difference could only
        // come from reading in steps.
        const Modula2Module whole = readModula2Module(std::string_view(c.source).substr(0, mostAsked));
        EXPECT_EQ(described(*read), described(whole)) << c.what;
        EXPECT_EQ(describedImports(*read), describedImports(whole)) << c.what;
        // At the limit the source, some 14 million bytes, holds declarations the reader never saw,
        // so only the other rows can match a reading of the whole.
        if (c.mostAsked < ModuleReadLimit)
            EXPECT_EQ(described(*read), described(readModula2Module(c.source))) << c.what;
    }
    // When the callback gives no start at all, the result is no module rather than an empty one.
    EXPECT_FALSE(readModula2Module([](std::size_t) { return std::optional<SourceStart>(); }));
}

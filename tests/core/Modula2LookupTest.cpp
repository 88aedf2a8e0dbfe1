// The lookups on a module: the identifier at the caret, where F12 goes, what completion offers.
#include "core/Completion.h"
#include "core/DeclarationTarget.h"
#include "core/IdentifierAtCaret.h"
#include "core/Modula2Module.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace zelkated;

// Checks the lookups made on a line of text and on a module once read: the identifier or qualified
// name at a column, the target a name leads to, and the completion items for a prefix. Each test
// reads short sources with readModula2Module, and the two describe overloads turn results into
// plain text, so one string compares a whole answer. kProgram is the source shared by several
// tests, and the Completions fixture answers requests for definition modules from a map instead of
// from the disk.
TEST(IdentifierAtCaret, TakesTheIdentifierTheCaretTouches)
{
    // The column counts bytes from 0 and stands between characters, so the length of the line is a
    // valid column and larger ones are tried too.
    struct Case {
        std::string line;
        int column;
        std::string identifier;
    };
    const Case cases[] = {
        // Where the run of non-blanks is an identifier, perhaps with a final ";" or "(": that identifier.
        {"WriteString", 11, "WriteString"},
        {"WriteString x", 11, "WriteString"},
        {"x WriteString", 2, "WriteString"},
        {"x  WriteString", 2, ""},
        {"WriteString", 13, ""},
        {"", 0, ""},
        {"  WriteString(", 5, "WriteString"},
        {"  WriteString(", 14, "WriteString"},
        {"x;", 0, "x"},
        {"x;", 2, "x"},
        {"a\xF1o:=1", 1, "a\xF1o"},
        // Punctuation ends an identifier.
        {"InOut.WriteString('x');", 3, "InOut"},
        {"InOut.WriteString('x');", 5, "InOut"},
        {"InOut.WriteString('x');", 6, "WriteString"},
        {"InOut.WriteString('x');", 12, "WriteString"},
        {"WriteString('Hello')", 4, "WriteString"},
        {"Foo();", 6, "Foo"},
        {"(x)", 0, "x"},
        {";", 0, ""},
        {"\xBF?", 1, ""},
    };
    for (const Case &c : cases) {
        // The range is half open, last minus first being its length. The start is held to the size
        // of the line because substr throws for a start beyond the end, which a caret such as
        // column 13 of the 11 bytes of "WriteString" could bring about.
        const auto [first, last] = identifierAround(c.line, c.column);
        EXPECT_EQ(c.line.substr(std::min<std::size_t>(first, c.line.size()), last - first), c.identifier)
            << c.line << " at " << c.column;
    }
}

TEST(IdentifierAtCaret, QualifiedNamesAndPrefixes)
{
    // InOut fills columns 2 to 6, the dot is at 7 and WriteString starts at 8; campo starts at 26,
    // after the dot at 25. Any change to this text moves the columns used below.
    const std::string line = "  InOut.WriteString(s); r.campo := x";
    EXPECT_EQ(qualifiedNameAt(line, 10).qualifier, "InOut");
    EXPECT_EQ(qualifiedNameAt(line, 10).name, "WriteString");
    // With the caret on the part before the dot, that part is the name itself and has no
    // qualifier.
    EXPECT_EQ(qualifiedNameAt(line, 4).qualifier, "");
    EXPECT_EQ(qualifiedNameAt(line, 4).name, "InOut");
    EXPECT_EQ(qualifiedNameAt(line, 27).qualifier, "r");
    // A prefix ends at the caret: before column 11 only "Wri" (columns 8 to 10) counts, where
    // qualifiedNameAt would take the whole word.
    EXPECT_EQ(qualifiedPrefixBefore(line, 11).qualifier, "InOut");
    EXPECT_EQ(qualifiedPrefixBefore(line, 11).name, "Wri");
    EXPECT_EQ(qualifiedPrefixBefore(line, 8).name, "");
    EXPECT_EQ(qualifiedPrefixBefore(line, 8).qualifier, "InOut") << "right after the dot";
    EXPECT_EQ(qualifiedPrefixBefore(line, 2).name, "");
    EXPECT_EQ(qualifiedPrefixBefore(line, 2).qualifier, "");
}

namespace {

// Expected places in the tests below count lines and columns of this text from 0: contador is at
// 4:4 and Saludar at 5:10. A line put in above them shifts those numbers.
const char *const kProgram = "MODULE Hola;\n"
                             "FROM InOut IMPORT WriteString, WriteLn;\n"
                             "IMPORT Storage;\n"
                             "CONST Saludo = 'Hola';\n"
                             "VAR contador: INTEGER;\n"
                             "PROCEDURE Saludar (veces: CARDINAL);\n"
                             "BEGIN END Saludar;\n"
                             "BEGIN END Hola.\n";

// Writes only the fields that belong to the target's kind, so a row of the table says all that
// matters about it. A guessed target starts with "maybe".
std::string describe(const DeclarationTarget &target)
{
    switch (target.kind) {
    case DeclarationTarget::Kind::None: return "none";
    case DeclarationTarget::Kind::Here: return "here " + std::to_string(target.place.line) + ":" + std::to_string(target.place.column);
    case DeclarationTarget::Kind::Module: return "module " + target.module;
    case DeclarationTarget::Kind::InModule: return (target.guessed ? "maybe " : "") + target.name + " in " + target.module;
    }
    return {};
}

} // namespace

TEST(DeclarationTarget, ChoosesByWhatTheNameIs)
{
    const Modula2Module program = readModula2Module(kProgram);
    // Meter is neither declared nor imported here. An implementation module may still have it from
    // its own definition module, so the answer is a guess, where an unknown name in a program
    // gives none.
    const Modula2Module implementation = readModula2Module("IMPLEMENTATION MODULE Pila;\nFROM InOut IMPORT Write;\nEND Pila.\n");
    struct Case {
        // A reference, so the modules must outlive the table; both are locals declared before it.
        const Modula2Module &source;
        QualifiedName name;
        std::string target;
    };
    const Case cases[] = {
        {program, {"", "WriteString"}, "WriteString in InOut"},
        {program, {"Storage", "ALLOCATE"}, "ALLOCATE in Storage"},
        {program, {"", "Storage"}, "module Storage"},
        {program, {"", "InOut"}, "module InOut"},
        {program, {"", "Hola"}, "module Hola"},
        {program, {"", "contador"}, "here 4:4"},
        {program, {"", "Saludar"}, "here 5:10"},
        {program, {"", "veces"}, "none"},
        {program, {"r", "campo"}, "none"},
        {program, {"", ""}, "none"},
        {implementation, {"", "Write"}, "Write in InOut"},
        {implementation, {"", "Meter"}, "maybe Meter in Pila"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(describe(declarationTarget(c.source, c.name)), c.target) << c.name.qualifier << "." << c.name.name;
}

namespace {

std::string describe(const std::vector<CompletionItem> &items)
{
    // Indexed by the number of the item's kind, so the words must stand in the order of its
    // enumerators.
    static const char *const kinds[] = {"keyword", "module", "procedure", "type", "variable", "constant"};
    std::string text;
    // Each item ends in a blank, the last one too, which is why the expected strings do. An item
    // still to be imported reads "WriteInt:procedure(x: INTEGER; n: CARDINAL) +InOut ". The order
    // of the items is compared as well.
    for (const CompletionItem &item : items)
        text += item.name + ":" + kinds[int(item.kind)] + item.parameters + (item.importFrom.empty() ? "" : " +" + item.importFrom) + " ";
    return text;
}

class Completions : public testing::Test
{
protected:
    std::string complete(const Modula2Module &source, std::string qualifier, std::string prefix)
    {
        return describe(completions({qualifier, prefix}, source, [this](std::string_view module) -> const Modula2Module * {
            // The map is keyed by std::string with the default comparison, which can't look up a
            // string_view, hence the copy.
            const auto found = m_definitions.find(std::string(module));
            return found == m_definitions.end() ? nullptr : &found->second;
        }));
    }

    // Storage imports ADDRESS, which must not show up among its exports, and Pila declares a type
    // of the module's own name, which must be offered just once.
    std::map<std::string, Modula2Module> m_definitions{
        {"InOut", readModula2Module("DEFINITION MODULE InOut; CONST EOL = 36C; VAR Done: BOOLEAN;\n"
                                    "PROCEDURE WriteString (s: ARRAY OF CHAR); PROCEDURE WriteLn; PROCEDURE WriteInt (x: INTEGER; n: CARDINAL);\n"
                                    "END InOut.")},
        {"Storage", readModula2Module("DEFINITION MODULE Storage; FROM SYSTEM IMPORT ADDRESS;\n"
                                      "PROCEDURE ALLOCATE (VAR a: ADDRESS; size: CARDINAL); TYPE Zona = (baja, alta); END Storage.")},
        {"Pila", readModula2Module("DEFINITION MODULE Pila; TYPE Pila; PROCEDURE Meter (VAR p: Pila); END Pila.")},
    };
};

} // namespace

TEST_F(Completions, OffersKeywordsOwnDeclarationsAndImportedExports)
{
    const Modula2Module program = readModula2Module(kProgram);
    EXPECT_EQ(complete(program, "", "Wr"), "WriteInt:procedure(x: INTEGER; n: CARDINAL) +InOut WriteLn:procedure WriteString:procedure(s: ARRAY OF CHAR) ")
        << "an export the FROM list lacks is offered to be imported";
    // The order ignores case too: by bytes, SET and SIZE would come before Saludar.
    EXPECT_EQ(complete(program, "", "s"), "Saludar:procedure(veces: CARDINAL) Saludo:constant SET:keyword SIZE:keyword Storage:module ")
        << "any letter case; a qualified import's exports are not offered bare";
    EXPECT_EQ(complete(program, "", "cont"), "contador:variable ");
    EXPECT_EQ(complete(program, "", "zz"), "");
    EXPECT_EQ(complete(program, "Storage", ""), "ALLOCATE:procedure(VAR a: ADDRESS; size: CARDINAL) alta:constant baja:constant Zona:type ");
    // ADDRESS also starts with "a", but Storage only imports it, so it is not offered.
    EXPECT_EQ(complete(program, "Storage", "a"), "ALLOCATE:procedure(VAR a: ADDRESS; size: CARDINAL) alta:constant ");
    EXPECT_EQ(complete(program, "Nada", ""), "") << "a module without a definition";
    const std::string everything = complete(program, "", "");
    // Hola, the program's own name, is the one item that must be absent. The comparison goes
    // through std::string because two char pointers would compare addresses, not text.
    for (const char *item : {"BEGIN:keyword", "WriteInt:procedure", "Hola", "contador:variable"})
        EXPECT_EQ(everything.find(item) != std::string::npos, item != std::string("Hola")) << item;
}

TEST(CompletionImports, TheEndOfAFromListIsAfterItsLastName)
{
    const Modula2Module program = readModula2Module(kProgram);
    ASSERT_TRUE(endOfFromList(program, "InOut"));
    // On the second line WriteLn starts at column 31 and has 7 letters, so the list ends at 38,
    // where the semicolon stands.
    EXPECT_EQ(*endOfFromList(program, "InOut"), (SourcePlace{1, 38}));
    EXPECT_FALSE(endOfFromList(program, "Storage")) << "a qualified import has no list";
    EXPECT_FALSE(endOfFromList(program, "Nada"));
}

TEST_F(Completions, AnImplementationModuleSeesItsOwnDefinition)
{
    const Modula2Module implementation = readModula2Module("IMPLEMENTATION MODULE Pila; FROM InOut IMPORT WriteLn; END Pila.");
    // Nothing in the source imports Pila: Meter comes from the definition module of the same name,
    // and without a "+Pila" since it needs no import.
    EXPECT_EQ(complete(implementation, "", "Me"), "Meter:procedure(VAR p: Pila) ");
    EXPECT_EQ(complete(implementation, "", "Pi"), "Pila:type ") << "once, though the definition and the module name both say it";
}

// The procedure list of a module: nesting, the module body, what is no procedure, and its narrowing as the user types.
#include "core/ProcedureList.h"

#include <gtest/gtest.h>

using namespace zelkated;

namespace {

// Each entry as "depth name line:column" (lines and columns from 0), the body marked.
std::vector<std::string> shown(const std::vector<ProcedureEntry> &entries)
{
    std::vector<std::string> rows;
    for (const auto &e : entries)
        rows.push_back(std::to_string(e.depth) + " " + e.name + (e.isModuleBody ? " body " : " ")
                       + std::to_string(e.place.line) + ":" + std::to_string(e.place.column));
    return rows;
}

TEST(ProcedureList, NestedProceduresSitUnderTheirsAndTheBodyComesFirst)
{
    // The source is full of traps: procedure types that have no name to list, and an END inside a
    // string and another inside a comment, which must not close the procedure around them.
    const char *source = "MODULE Pila;\n"
                         "TYPE Accion = PROCEDURE (INTEGER);\n"
                         "VAR p: PROCEDURE;\n"
                         "PROCEDURE Apilar(VAR s: Pila; x: INTEGER);\n"
                         "  PROCEDURE Crecer;\n"
                         "    PROCEDURE Copiar(a: ARRAY OF CHAR); BEGIN END Copiar;\n"
                         "  BEGIN IF x > 0 THEN Copiar('END Crecer') END END Crecer;\n"
                         "BEGIN (* END Apilar *) Crecer END Apilar;\n"
                         "MODULE Local; PROCEDURE Dentro; BEGIN END Dentro; BEGIN END Local;\n"
                         "PROCEDURE Desapilar(): INTEGER; BEGIN RETURN 0 END Desapilar;\n"
                         "BEGIN\n"
                         "  Apilar(s, 1)\n"
                         "END Pila.\n";
    EXPECT_EQ(shown(procedureList(source)),
              (std::vector<std::string>{"0 Pila body 10:0", "0 Apilar 3:10", "1 Crecer 4:12", "2 Copiar 5:14",
                                        "0 Local 8:7", "1 Dentro 8:24", "0 Desapilar 9:10"}));
}

TEST(ProcedureList, DefinitionModulesAndForwardDeclarationsOpenNothing)
{
    // B stays at depth 0 because a heading here has no body to nest in, and there is no module
    // body row.
    EXPECT_EQ(shown(procedureList("DEFINITION MODULE Pila;\nPROCEDURE A(x: INTEGER);\nPROCEDURE B;\nEND Pila.\n")),
              (std::vector<std::string>{"0 A 1:10", "0 B 2:10"}));
    // With no BEGIN in the module, the body row falls back to the module's name at 0:7.
    EXPECT_EQ(shown(procedureList("MODULE M; PROCEDURE A; FORWARD; PROCEDURE B; BEGIN END B; END M.")),
              (std::vector<std::string>{"0 M body 0:7", "0 A 0:20", "0 B 0:42"}));
    // Input that ends before the name gives no entry.
    EXPECT_EQ(shown(procedureList("PROCEDURE")), std::vector<std::string>{});
}

TEST(ProcedureList, NarrowsToPrefixesFirstThenTheLettersInOrder)
{
    std::vector<ProcedureEntry> entries;
    for (const char *name : {"Pila", "Desapilar", "Apilar", "Vaciar", "ApilarTodo", "Leer"})
        entries.push_back({name});
    // Results are indexes into entries, matched without regard to case: Apilar and ApilarTodo
    // start with "api", then Desapilar, which only holds a, p, i in that order.
    EXPECT_EQ(narrowedProcedures(entries, "api"), (std::vector<std::size_t>{2, 4, 1}));
    // No name starts with "ar", so the four that hold an a and a later r keep their list order.
    EXPECT_EQ(narrowedProcedures(entries, "ar"), (std::vector<std::size_t>{1, 2, 3, 4}));
    EXPECT_EQ(narrowedProcedures(entries, "").size(), entries.size());
    EXPECT_TRUE(narrowedProcedures(entries, "xyz").empty());
}

} // namespace

// gdb's printed Modula-2 values read into records' fields and arrays' elements.
#include "core/GdbValueText.h"

#include <gtest/gtest.h>

using namespace zelkated;

namespace {

// name=value(children...) for every child, to compare whole trees at once.
std::string shape(const std::vector<DebugVariable> &children)
{
    std::string text;
    for (const DebugVariable &child : children) {
        if (!text.empty())
            text += ' ';
        text += child.name;
        if (child.children.empty())
            text += '=' + child.value;
        else
            text += '(' + shape(child.children) + ')';
    }
    return text;
}

} // namespace

TEST(GdbValueText, ReadsRecordsArraysAndTheirNesting)
{
    struct Case { std::string value, children; };
    const Case cases[] = {
        // As gdb 13 prints gm2's values, arrays with their indexes.
        {"{x = 1, y = 2}", "x=1 y=2"},
        {"{[1] = 1, [2] = 4, [3] = 9}", "[1]=1 [2]=4 [3]=9"},
        {"{a = {x = 0, y = -3}, b = {x = 0, y = 0}, nombre = \"ab\\000\\000\"}",
         "a(x=0 y=-3) b(x=0 y=0) nombre=\"ab\\000\\000\""},
        {"{[1] = {[1] = 0, [2] = 5}, [2] = {[1] = 7, [2] = 0}}", "[1]([1]=0 [2]=5) [2]([1]=7 [2]=0)"},
        {"{[1] = {x = 0, y = 0}, [2] = {x = 4, y = 0}}", "[1](x=0 y=0) [2](x=4 y=0)"},
        // A VAR parameter: its address, then the value.
        {"@0x55555555f318: {x = 1, y = 2}", "x=1 y=2"},
        // Repeated elements stand for each of them, numbered on.
        {"{[0] = 0 <repeats 3 times>, [3] = 7, [4] = 1 <repeats 2 times>}", "[0]=0 [1]=0 [2]=0 [3]=7 [4]=1 [5]=1"},
        {"{[1] = {x = 0, y = 0} <repeats 2 times>}", "[1](x=0 y=0) [2](x=0 y=0)"},
        // Without indexes, elements are counted from 0.
        {"{1, 2, 3}", "[0]=1 [1]=2 [2]=3"},
        {"{0 <repeats 3 times>}", "[0]=0 [1]=0 [2]=0"},
        // Commas, braces and quotes inside strings and characters do not split.
        {"{c = 44 ',', s = \"a, {b}\\\" c\", d = '}'}", "c=44 ',' s=\"a, {b}\\\" c\" d='}'"},
        {"{q = (struct {...} *) 0x0, n = 1}", "q=(struct {...} *) 0x0 n=1"},
        // Cut short by gdb's element limit: the members before the cut.
        {"{[1] = 1, [2] = 2...}", "[1]=1 [2]=2"},
        {"{}", ""},
        // Scalars, strings and malformed text have no children.
        {"5", ""},
        {"65 'A'", ""},
        {"\"hola\\000\\000\"", ""},
        {"'\\000' <repeats 30 times>", ""},
        {"0x55555555c118 \"texto\"", ""},
        {"{x = 1, y = {2}", ""},
        {"{x = \"1}", ""},
        {"@0x1", ""},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shape(valueChildren(c.value)), c.children) << c.value;

    const DebugVariable v = debugVariable("v", "{[1] = 1, [2] = 4}");
    EXPECT_EQ(v.name, "v");
    EXPECT_EQ(v.value, "{[1] = 1, [2] = 4}");
    EXPECT_EQ(v.children.at(1).value, "4");
}

TEST(GdbValueText, HostileTextEndsWithoutChildrenOrCrash)
{
    // Nesting is read to a bounded depth.
    const std::vector<DebugVariable> top = valueChildren(std::string(100000, '{') + std::string(100000, '}'));
    int depth = 0;
    for (const std::vector<DebugVariable> *level = &top; !level->empty(); level = &level->front().children)
        ++depth;
    EXPECT_LT(depth, 100);
    EXPECT_EQ(valueChildren("{[0] = 0 <repeats 99999999999 times>}").size(), 1u);
    EXPECT_EQ(valueChildren("{[0] = 0 <repeats 2 times>, [2] = 1}").size(), 3u);
}

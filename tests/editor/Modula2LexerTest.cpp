// Tests of the Modula-2 lexer on a real QScintilla editor in UTF-8 mode.
#include "core/Text1252.h"
#include "editor/Modula2Lexer.h"

#include <gtest/gtest.h>

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QTest>

#include <string>

using zelkated::Modula2Tokenizer;
using Attribute = Modula2Tokenizer::Attribute;
using State = Modula2Tokenizer::State;
using Sci = QsciScintillaBase;

namespace {

char styleOf(Attribute attribute)
{
    return char(attribute);
}

// The styling the editor must show for a document of 1252 bytes, worked out
// from the tokenizer alone: each byte's style repeated over its UTF-8 bytes,
// line breaks in the Space style.
std::string expectedStyles(std::string_view text)
{
    std::string styles;
    std::vector<Modula2Tokenizer::Run> runs;
    State state;
    std::size_t at = 0;
    while (true) {
        const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
        const std::string_view line = text.substr(at, end - at);
        runs.clear();
        state = Modula2Tokenizer::tokenizeLine(line, state, runs);
        for (const auto &run : runs)
            for (const char byte : line.substr(run.start, run.length))
                styles.append(zelkated::toUtf8From1252(std::string_view(&byte, 1)).size(), styleOf(run.attribute));
        if (end == text.size())
            return styles;
        const std::size_t lineBreak = text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
        styles.append(lineBreak, styleOf(Attribute::Space));
        at = end + lineBreak;
    }
}

class Modula2LexerTest : public ::testing::Test
{
protected:
    Modula2LexerTest()
    {
        m_editor.setUtf8(true);
        m_editor.setLexer(m_lexer);
    }

    // Loads 1252 bytes the way documents reach the editor: as UTF-8.
    void load(std::string_view text, bool colourise = true)
    {
        const std::string utf8 = zelkated::toUtf8From1252(text);
        m_editor.SendScintilla(Sci::SCI_CLEARALL);
        m_editor.SendScintilla(Sci::SCI_APPENDTEXT, uintptr_t(utf8.size()), utf8.c_str());
        if (colourise)
            m_editor.SendScintilla(Sci::SCI_COLOURISE, 0, -1L);
    }

    std::string text1252() const
    {
        const int length = int(m_editor.SendScintilla(Sci::SCI_GETLENGTH));
        std::string utf8(std::size_t(length) + 1, '\0');
        m_editor.SendScintilla(Sci::SCI_GETTEXTRANGE, 0L, long(length), utf8.data());
        utf8.resize(std::size_t(length));
        return zelkated::to1252FromUtf8(utf8);
    }

    std::string styles() const
    {
        const int length = int(m_editor.SendScintilla(Sci::SCI_GETLENGTH));
        std::string out;
        for (int pos = 0; pos < length; ++pos)
            out += char(m_editor.SendScintilla(Sci::SCI_GETSTYLEAT, pos));
        return out;
    }

    int lineStart(int line) const { return int(m_editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, line)); }
    int endStyled() const { return int(m_editor.SendScintilla(Sci::SCI_GETENDSTYLED)); }

    // Inserts text at the start of line, then asks for styling up to the end
    // of that line only, as a repaint of a short view would.
    void insertAndStyleLine(int line, const char *text)
    {
        const int pos = lineStart(line);
        m_editor.SendScintilla(Sci::SCI_INSERTTEXT, uintptr_t(pos), text);
        const long end = m_editor.SendScintilla(Sci::SCI_GETLINEENDPOSITION, line);
        m_editor.SendScintilla(Sci::SCI_COLOURISE, long(pos), end);
    }

    QsciScintilla m_editor;
    Modula2Lexer *m_lexer = new Modula2Lexer(&m_editor);
};

} // namespace

TEST_F(Modula2LexerTest, DocumentIsStyledAsTheTokenizerStylesItsLines)
{
    const std::string text = "MODULE A\xF1o; (* \xE9t\xE9\r\n"
                             "  still \x80 in comment *) x := 'a\xF1' + #13;\n"
                             "\n"
                             "(* \x81\x8D\x8F\x90\x9D (* nested\n"
                             "\n"
                             "*) still in comment *) BEGIN s := 1.5E3; t := 'it''s' \x93quoted\x94 // \xA9 end\n"
                             "u := \"d\xEDa's\" + '\"';\n"
                             "END A\xF1o.";
    load(text);
    ASSERT_EQ(text1252(), text);
    EXPECT_EQ(styles(), expectedStyles(text));
}

TEST_F(Modula2LexerTest, LongDocumentIsStyledWholeAcrossBatchesOfLines)
{
    // A comment that runs from the first line far past the lexer's batches of
    // lines, then plain lines with a string and a keyword.
    std::string text = "(* opened\n";
    for (int i = 0; i < 2500; ++i)
        text += i == 1500 ? "closed *) BEGIN s := 'x'; END;\r\n" : "IF a = 1 THEN 'it''s' END\n";
    const long eventMask = m_editor.SendScintilla(Sci::SCI_GETMODEVENTMASK);
    load(text);
    EXPECT_EQ(styles(), expectedStyles(text));
    EXPECT_EQ(m_editor.SendScintilla(Sci::SCI_GETMODEVENTMASK), eventMask) << "styling leaves the editor's events as they were";
}

TEST_F(Modula2LexerTest, CharacterOutside1252IsOneSymbolOverAllItsBytes)
{
    const std::string utf8 = "a\xE4\xB8\xAD" "b 'x'"; // a, U+4E2D, b
    m_editor.SendScintilla(Sci::SCI_APPENDTEXT, uintptr_t(utf8.size()), utf8.c_str());
    m_editor.SendScintilla(Sci::SCI_COLOURISE, 0, -1L);
    std::string expected;
    expected += styleOf(Attribute::Identifier);
    expected.append(3, styleOf(Attribute::Symbol));
    expected += styleOf(Attribute::Identifier);
    expected += styleOf(Attribute::Space);
    expected.append(3, styleOf(Attribute::String));
    EXPECT_EQ(styles(), expected);
}

TEST_F(Modula2LexerTest, OpeningAndClosingACommentRestylesTheLinesBelow)
{
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "x := y + " + std::to_string(i) + "; IF s = 'a' THEN END; // note\n";
    load(text);
    ASSERT_EQ(styles(), expectedStyles(text));
    const int length = int(m_editor.SendScintilla(Sci::SCI_GETLENGTH));

    insertAndStyleLine(3, "(*");
    EXPECT_EQ(styles(), expectedStyles(text1252()));
    EXPECT_EQ(endStyled(), length + 2) << "an unclosed comment restyles to the end";
    EXPECT_EQ(char(m_editor.SendScintilla(Sci::SCI_GETSTYLEAT, lineStart(29))), styleOf(Attribute::Comment));

    insertAndStyleLine(10, "*)");
    EXPECT_EQ(styles(), expectedStyles(text1252()));
    EXPECT_EQ(char(m_editor.SendScintilla(Sci::SCI_GETSTYLEAT, lineStart(29))), styleOf(Attribute::Identifier));

    // Inside the comment, a "(*" changes no colour on its line but leaves one
    // more "*)" to close: the lines below the old close follow. The "*)" that
    // closes it is typed two deep, where the restyle starts from the depth
    // kept for the line above.
    insertAndStyleLine(5, "(*");
    EXPECT_EQ(styles(), expectedStyles(text1252()));
    EXPECT_EQ(char(m_editor.SendScintilla(Sci::SCI_GETSTYLEAT, lineStart(29))), styleOf(Attribute::Comment));

    insertAndStyleLine(7, "*)");
    EXPECT_EQ(styles(), expectedStyles(text1252()));
    EXPECT_EQ(char(m_editor.SendScintilla(Sci::SCI_GETSTYLEAT, lineStart(29))), styleOf(Attribute::Identifier));

    insertAndStyleLine(20, "z");
    EXPECT_EQ(styles(), expectedStyles(text1252()));
    EXPECT_LE(endStyled(), lineStart(21)) << "an edit that keeps the line's end state restyles that line only";
}

// Plain code, and code commented out whole, where a new "(*" changes the
// depth of every line below.
TEST_F(Modula2LexerTest, CommentOpenedInALongDocumentRestylesABoundedStretchBelow)
{
    for (const char *opening : {"", "(*\n"}) {
        std::string text = opening;
        for (int i = 0; i < 20000; ++i)
            text += "x := y + 1; // note\n";
        load(text);
        insertAndStyleLine(3, "(*");
        EXPECT_GT(endStyled(), lineStart(1000)) << "the lines below the view follow the new comment";
        EXPECT_LT(endStyled(), lineStart(10000)) << "but not to the end of a long document";
        m_editor.SendScintilla(Sci::SCI_COLOURISE, 0, -1L);
        EXPECT_EQ(styles(), expectedStyles(text1252()));
    }
}

TEST_F(Modula2LexerTest, StylesFollowTheBaseFontAndTheEditorColours)
{
    const QColor navy(0, 0, 128);
    m_lexer->setBaseFont(QFont("Courier New", 14));
    for (int style = 0; style < Modula2Tokenizer::attributeCount; ++style) {
        const auto attribute = Attribute(style);
        const bool isNavy = attribute == Attribute::Comment || attribute == Attribute::Number
                            || attribute == Attribute::String;
        const QFont font = m_lexer->font(style);
        EXPECT_EQ(m_lexer->description(style).toStdString(), Modula2Tokenizer::attributeName(attribute));
        EXPECT_EQ(font.family(), "Courier New") << style;
        EXPECT_EQ(font.pointSize(), 14) << style;
        EXPECT_EQ(font.bold(), attribute == Attribute::ReservedWord) << style;
        EXPECT_EQ(font.italic(), attribute == Attribute::Comment) << style;
        EXPECT_EQ(m_lexer->paper(style), m_lexer->defaultPaper()) << style;
        EXPECT_EQ(m_editor.SendScintilla(Sci::SCI_STYLEGETSIZE, style), 14) << style;
        EXPECT_EQ(m_editor.SendScintilla(Sci::SCI_STYLEGETITALIC, style) != 0, font.italic()) << style;
        EXPECT_EQ(m_lexer->color(style), isNavy ? navy : m_lexer->defaultColor()) << style;
    }
    EXPECT_TRUE(m_lexer->description(Modula2Tokenizer::attributeCount).isEmpty());
}

namespace {

// The lexer on a shown editor, whose view may start far below the styled text.
class Modula2LexerViewTest : public Modula2LexerTest
{
protected:
    void SetUp() override
    {
        m_editor.resize(600, 300);
        m_editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_editor));
    }

    void showFrom(int line)
    {
        m_editor.SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, line);
        m_editor.viewport()->repaint();
    }

    // The styles of the lines in view, and those the whole text gives them.
    std::pair<std::string, std::string> viewStyles() const
    {
        const int first = int(m_editor.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE));
        const int shown = int(m_editor.SendScintilla(Sci::SCI_LINESONSCREEN));
        const int from = lineStart(first);
        const int lineCount = int(m_editor.SendScintilla(Sci::SCI_GETLINECOUNT));
        const int to = first + shown < lineCount ? lineStart(first + shown)
                                                 : int(m_editor.SendScintilla(Sci::SCI_GETLENGTH));
        const std::string whole = styles();
        return {whole.substr(std::size_t(from), std::size_t(to - from)),
                expectedStyles(text1252()).substr(std::size_t(from), std::size_t(to - from))};
    }
};

} // namespace

// A long document with comments that run across many lines, the checkpoints
// of the state scan among them: wherever the view goes and whatever is typed,
// in view or above it, the lines shown are styled as the whole text styles
// them, while the lines above a far view stay unstyled.
TEST_F(Modula2LexerViewTest, FarViewIsStyledAloneAsTheWholeTextStylesIt)
{
    std::string text;
    for (int i = 0; i < 10000; ++i) {
        switch (i) {
        case 100: text += "(* opened\n"; break;
        case 2000: text += "(* nested *) (* twice (* three deep\n"; break;
        case 4150: text += "*) *) back to one\n"; break;
        case 4200: text += "closed *) BEGIN\n"; break;
        case 5000: text += "s := '(* no comment'; // (* nor this\n"; break;
        case 7000: text += "x := 1; (* opened again\n"; break;
        case 9000: text += "*) END;\n"; break;
        case 9500: text += "(* never closed\n"; break;
        default: text += "x := y + " + std::to_string(i) + "; IF s = 'a' THEN END; // note\n";
        }
    }
    load(text, false);

    m_editor.SendScintilla(Sci::SCI_DOCUMENTEND);
    m_editor.viewport()->repaint();
    auto [shown, expected] = viewStyles();
    EXPECT_EQ(shown, expected) << "at the end";
    EXPECT_EQ(endStyled(), 0) << "the lines above the view are left alone";

    struct Step {
        const char *what;
        int line;
        const char *insert; // at the start of line; null: show the view from line
    };
    const Step steps[] = {
        {"inside the second comment, past a checkpoint", 8990, nullptr},
        {"three deep, past a checkpoint", 4140, nullptr},
        {"inside the first comment, past a checkpoint", 4190, nullptr},
        {"one line up", 4189, nullptr},
        {"a comment closed in view", 4195, "*) "},
        {"a comment closed far above the view", 150, "*)"},
        {"a comment nested far above the view", 3000, "(*"},
        {"back at the end after the edits", 9990, nullptr},
        {"a comment closed in view at the end", 9995, "*)"},
    };
    for (const Step &step : steps) {
        if (step.insert) {
            m_editor.SendScintilla(Sci::SCI_INSERTTEXT, uintptr_t(lineStart(step.line)), step.insert);
            m_editor.viewport()->repaint();
        } else {
            showFrom(step.line);
        }
        std::tie(shown, expected) = viewStyles();
        EXPECT_EQ(shown, expected) << step.what;
    }

    // Shown, a request for the whole document gets the view; hidden, the
    // editor styles every line it is asked for, as printing needs.
    m_editor.SendScintilla(Sci::SCI_COLOURISE, 0, -1L);
    std::tie(shown, expected) = viewStyles();
    EXPECT_EQ(shown, expected);
    EXPECT_LT(endStyled(), lineStart(9000));
    m_editor.hide();
    m_editor.SendScintilla(Sci::SCI_COLOURISE, 0, -1L);
    EXPECT_EQ(styles(), expectedStyles(text1252()));
}

// Undo and redo leave Scintilla's end of styling at the edit itself, which at
// the end of the document asks for nothing more; the tokens before the edit
// must still change with it: "(" leaves a comment, "END" becomes a keyword.
TEST_F(Modula2LexerViewTest, EditsAtTheDocumentEndRestyleTheirLine)
{
    for (const char *text : {"x := 1; (*", "IF a THEN ENDx"}) {
        load(text, false);
        m_editor.viewport()->repaint();
        for (const char *step : {"delete the last character", "undo", "redo", "undo"}) {
            if (step[0] == 'd') {
                const int length = int(m_editor.SendScintilla(Sci::SCI_GETLENGTH));
                m_editor.SendScintilla(Sci::SCI_SETSEL, length - 1, length);
                m_editor.SendScintilla(Sci::SCI_REPLACESEL, uintptr_t(0), "");
            } else {
                m_editor.SendScintilla(step[0] == 'u' ? Sci::SCI_UNDO : Sci::SCI_REDO);
            }
            m_editor.viewport()->repaint();
            EXPECT_EQ(styles(), expectedStyles(text1252())) << text << ": " << step;
        }
    }
}

// What a Modula-2 module says at its top level: kind, name, imports, declarations; read without parsing statements.
#include "core/Modula2Module.h"

#include "core/Modula2Scanner.h"

#include <algorithm>

namespace zelkated {
namespace {

using Kind = Modula2Declaration::Kind;
using TokenKind = Modula2Token::Kind;

// Blanks as a reader writes them in a heading: none after an opening bracket
// or a qualifying dot, none before a closing bracket or a separator, one
// elsewhere.
void appendTidied(std::string &text, std::string_view token)
{
    static constexpr std::string_view noBlankBefore[] = {")", "]", ",", ";", ":", "."};
    // A single dot qualifies a name and a double one makes a range, so "a", ".", "b" joins to
    // "a.b" while "1", "..", "9" becomes "1 .. 9".
    const bool afterOpening = text.ends_with('(') || text.ends_with('[') || (text.ends_with('.') && !text.ends_with(".."));
    if (!text.empty() && !afterOpening && std::ranges::find(noBlankBefore, token) == std::end(noBlankBefore))
        text += ' ';
    text += token;
}

// Recursive descent with one token of lookahead: m_token is the next token not yet consumed, from
// the constructor on. Token texts are views into the source, so its bytes must outlive the reader.
// read() moves the module out and works once.
class Reader
{
public:
    explicit Reader(std::string_view source) : m_source(source), m_scanner(source) { advance(); }

    Modula2Module read()
    {
        readHeader();
        readDeclarations();
        return std::move(m_module);
    }

    // After read(): the declarations ended at a word followed by more of the
    // source, so that more of it would have read the same.
    bool endedInside() const
    {
        // A word that touches the end of the bytes may be the first part of a longer one, "END" of
        // "ENDING" for example, so it does not count as an end.
        return !atEnd() && m_token.text.data() + m_token.text.size() < m_source.data() + m_source.size();
    }

private:
    enum class Section { None, Constants, Types, Variables };

    void advance() { m_token = m_scanner.next(); }
    bool atEnd() const { return m_token.kind == TokenKind::End; }
    bool accept(std::string_view symbolOrWord)
    {
        if (!m_token.is(symbolOrWord))
            return false;
        advance();
        return true;
    }
    bool atIdentifier() const { return m_token.kind == TokenKind::Identifier; }
    // Words that start something new at module level; a declaration that
    // runs into one was left unfinished.
    bool atSectionStart() const
    {
        // PROCEDURE is left out because it can also stand within a type, as in "T = PROCEDURE
        // (CHAR);", where stopping would cut the declaration.
        static constexpr std::string_view words[] = {"CONST", "TYPE", "VAR", "BEGIN", "END", "FROM", "IMPORT"};
        return atIdentifier() && std::ranges::find(words, m_token.text) != std::end(words);
    }
    SourcePlace place() const { return {m_token.line, m_token.column}; }

    void declare(Kind kind, std::string parameters = {})
    {
        // Takes name and place from the current token, so callers declare before they advance.
        m_module.declarations.push_back({kind, std::string(m_token.text), place(), std::move(parameters)});
    }

    // [DEFINITION | IMPLEMENTATION] MODULE [FOR "C"] name [priority] ";"
    void readHeader()
    {
        Modula2Module::Kind kind = Modula2Module::Kind::Program;
        if (accept("DEFINITION"))
            kind = Modula2Module::Kind::Definition;
        else if (accept("IMPLEMENTATION"))
            kind = Modula2Module::Kind::Implementation;
        // Without MODULE the kind stays Unknown and the token is left for readDeclarations().
        if (!accept("MODULE"))
            return;
        m_module.kind = kind;
        if (accept("FOR") && m_token.kind == TokenKind::String)
            advance();
        if (atIdentifier()) {
            m_module.name = m_token.text;
            m_module.namePlace = place();
            advance();
        }
        // Passes over a priority, if there is one, and the semicolon.
        skipRest();
    }

    void readDeclarations()
    {
        // Tells what a name at the start of a declaration declares. A procedure or local module
        // resets it, so a stray name after one declares nothing.
        Section section = Section::None;
        while (!atEnd()) {
            // The word is left unconsumed, as endedInside() judges by it whether the reading was
            // complete.
            if (m_token.is("BEGIN") || m_token.is("END")) {
                return;
            } else if (accept("IMPORT")) {
                readImports();
            } else if (accept("FROM")) {
                readFromImport();
            } else if (accept("CONST")) {
                section = Section::Constants;
            } else if (accept("TYPE")) {
                section = Section::Types;
            } else if (accept("VAR")) {
                section = Section::Variables;
            } else if (accept("PROCEDURE")) {
                readProcedure();
                section = Section::None;
            } else if (accept("MODULE")) {
                readLocalModule();
                section = Section::None;
            } else if (atIdentifier() && section == Section::Constants) {
                declare(Kind::Constant);
                skipRest();
            } else if (atIdentifier() && section == Section::Types) {
                readType();
            } else if (atIdentifier() && section == Section::Variables) {
                readVariables();
            } else {
                // skipRest() can stop without consuming anything, but only at a section word, and
                // the branches above handle each of those; so the loop keeps moving.
                skipRest();
            }
        }
    }

    // IMPORT a, b ";"
    void readImports()
    {
        // The check for section words keeps an unfinished list such as "IMPORT a, VAR x" from
        // taking VAR for a module.
        while (atIdentifier() && !atSectionStart()) {
            m_module.imports.push_back({std::string(m_token.text), place(), false, {}, {}});
            advance();
            if (!accept(","))
                break;
        }
        skipRest();
    }

    // FROM m IMPORT a, b ";"
    void readFromImport()
    {
        if (!atIdentifier() || atSectionStart()) {
            skipRest();
            return;
        }
        Modula2Import import{std::string(m_token.text), place(), true, {}, {}};
        advance();
        if (accept("IMPORT")) {
            // names and namePlaces grow together, so one index serves both.
            while (atIdentifier() && !atSectionStart()) {
                import.names.emplace_back(m_token.text);
                import.namePlaces.push_back(place());
                advance();
                if (!accept(","))
                    break;
            }
        }
        // Kept even when IMPORT or the names are still to be typed: "FROM m" alone records m with
        // no names.
        m_module.imports.push_back(std::move(import));
        skipRest();
    }

    // name "=" type ";", or name ";" (an opaque type)
    void readType()
    {
        // Declared before its enumeration values, which keeps the declarations in source order.
        declare(Kind::Type);
        advance();
        if (accept("="))
            readEnumerationIfAny();
        skipRest();
    }

    // a, b ":" type ";"
    void readVariables()
    {
        while (atIdentifier() && !atSectionStart()) {
            declare(Kind::Variable);
            advance();
            // A bracket group may follow a variable's name, as in "v [100]: CHAR"; passing over it
            // brings the "," or ":" next.
            if (m_token.is("["))
                skipGroup();
            if (!accept(","))
                break;
        }
        if (accept(":"))
            readEnumerationIfAny();
        skipRest();
    }

    // "(" a, b, c ")" where a type starts.
    void readEnumerationIfAny()
    {
        if (!accept("("))
            return;
        while (!atEnd() && !m_token.is(")")) {
            if (atIdentifier())
                declare(Kind::EnumerationValue);
            advance();
        }
        accept(")");
    }

    // PROCEDURE [attributes] name [parameters] [":" result] ";" [body END name ";"]
    void readProcedure()
    {
        // Reads past attributes such as "__ATTRIBUTE__ __BUILTIN__ ((f))"; skipGroup() counts the
        // doubled brackets as one group.
        if (accept("__ATTRIBUTE__")) {
            accept("__BUILTIN__");
            if (m_token.is("("))
                skipGroup();
        }
        if (!atIdentifier()) {
            skipRest();
            return;
        }
        const std::string name(m_token.text);
        // The declaration is added only after the parameters are read, when m_token has long moved
        // on; its place comes from this copy.
        const Modula2Token nameToken = m_token;
        advance();
        std::string parameters;
        int depth = 0;
        // Only a ";" outside brackets ends the heading. In "(VAR f: File; s: CHAR): BOOLEAN;" the
        // first one is at depth 1 and separates parameters, the second at depth 0 ends it. VAR is
        // likewise no section start inside the brackets.
        while (!atEnd() && !(depth == 0 && m_token.is(";")) && !(depth == 0 && atSectionStart())) {
            if (m_token.is("(") || m_token.is("["))
                ++depth;
            else if (m_token.is(")") || m_token.is("]"))
                --depth;
            appendTidied(parameters, m_token.text);
            advance();
        }
        accept(";");
        m_module.declarations.push_back({Kind::Procedure, name, {nameToken.line, nameToken.column}, std::move(parameters)});
        // A definition module holds headings without bodies; looking for "END name" there would
        // swallow the declarations that follow.
        if (m_module.kind == Modula2Module::Kind::Definition)
            return;
        if (accept("FORWARD")) {
            accept(";");
            return;
        }
        skipBodyOf(name);
    }

    // MODULE name ... END name ";"
    void readLocalModule()
    {
        if (!atIdentifier())
            return;
        const std::string name(m_token.text);
        declare(Kind::Module);
        advance();
        skipBodyOf(name);
    }

    // Up to and past "END name", the only end of a procedure's or a local
    // module's body that statements cannot hold.
    void skipBodyOf(const std::string &name)
    {
        // After an END that the name does not follow, the current token is examined afresh, so
        // "END END P" still ends at P. If the name never comes, this runs to the end of the
        // source.
        while (!atEnd()) {
            if (!accept("END"))
                advance();
            else if (accept(name)) {
                accept(";");
                return;
            }
        }
    }

    // A balanced bracket group from its opening bracket.
    void skipGroup()
    {
        int depth = 0;
        // The current token must be an opening bracket: the body runs once before depth is tested.
        // The three bracket kinds share one count.
        do {
            if (m_token.is("(") || m_token.is("[") || m_token.is("{"))
                ++depth;
            else if (m_token.is(")") || m_token.is("]") || m_token.is("}"))
                --depth;
            advance();
        } while (!atEnd() && depth > 0);
    }

    // Up to and past the ";" that ends a declaration, over brackets, records
    // and their variant parts. Stops before a word that starts a section
    // outside brackets, even inside an unfinished record: no declaration
    // holds one there.
    void skipRest()
    {
        int brackets = 0;
        int records = 0;
        while (!atEnd()) {
            // Semicolons inside a record separate its fields. "RECORD CASE b: BOOLEAN OF TRUE: c:
            // CHAR; END; END;" takes records to 1 and 2, back to 1 and 0, and only then does the
            // last ";" end the declaration.
            if (brackets == 0 && records == 0 && accept(";"))
                return;
            if (m_token.is("(") || m_token.is("[") || m_token.is("{")) {
                ++brackets;
            } else if (m_token.is(")") || m_token.is("]") || m_token.is("}")) {
                // Held at 0, since a stray closing bracket would otherwise make the count negative
                // and no later ";" would match.
                brackets = std::max(brackets - 1, 0);
            } else if (m_token.is("RECORD") || m_token.is("CASE")) {
                // CASE counts like RECORD because a variant part has an END of its own.
                ++records;
            } else if (m_token.is("END") && records > 0) {
                // Has to come before the test for section words, which include END; an END with no
                // open record falls through and stops there.
                --records;
            } else if (brackets == 0 && atSectionStart()) {
                return;
            }
            advance();
        }
    }

    std::string_view m_source;
    Modula2Scanner m_scanner;
    Modula2Token m_token;
    Modula2Module m_module;
};

} // namespace

const Modula2Declaration *Modula2Module::find(std::string_view name) const
{
    const auto found = std::ranges::find(declarations, name, &Modula2Declaration::name);
    // Points into declarations, so it holds only while the module lives and that vector is
    // unchanged.
    return found == declarations.end() ? nullptr : &*found;
}

const std::vector<Modula2Declaration> &Modula2Module::exports() const
{
    // Shared by all modules that export nothing, so that a reference can be returned in either
    // case.
    static const std::vector<Modula2Declaration> none;
    return kind == Kind::Definition ? declarations : none;
}

const Modula2Import *Modula2Module::importOf(std::string_view module) const
{
    const auto found = std::ranges::find(imports, module, &Modula2Import::module);
    return found == imports.end() ? nullptr : &*found;
}

const Modula2Import *Modula2Module::importBringing(std::string_view name) const
{
    const auto found = std::ranges::find_if(imports, [&](const Modula2Import &import) {
        // A qualified import has no names and so does not match.
        return std::ranges::find(import.names, name) != import.names.end();
    });
    return found == imports.end() ? nullptr : &*found;
}

Modula2Module readModula2Module(std::string_view source)
{
    // The result owns copies of its texts, so the source need not outlive it.
    return Reader(source).read();
}

std::optional<Modula2Module> readModula2Module(const SourceStartReader &source)
{
    // Tries 64 KB, 256 KB, 1 MB, 4 MB and then 8 MB, where min() cuts 16 MB down to the limit.
    // Each round reads again from the beginning with a new Reader.
    for (std::size_t n = std::min(std::size_t(64) << 10, ModuleReadLimit);; n = std::min(n * 4, ModuleReadLimit)) {
        auto start = source(n);
        if (!start)
            return std::nullopt;
        // The source may give more than was asked for; once cut, the bytes are no longer all of
        // it.
        if (start->bytes.size() > ModuleReadLimit) {
            start->bytes.resize(ModuleReadLimit);
            start->whole = false;
        }
        Reader reader(start->bytes);
        Modula2Module module = reader.read();
        // At the limit the result is taken as it is, even if the declarations go on beyond it.
        if (start->whole || n == ModuleReadLimit || reader.endedInside())
            return module;
    }
}

} // namespace zelkated

// One line of gdb's machine interface read into a record: a result, an asynchronous event, a stream's text or the prompt.
#include "core/MiRecord.h"

#include <limits>

namespace zelkated {
namespace {

// Deeper than any value gdb writes; bounds the recursion on hostile input.
constexpr int maxDepth = 200;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isOctal(char c)
{
    return c >= '0' && c <= '7';
}

// A variable or class name: anything up to "=", ",", a bracket or the end.
bool isNameChar(char c)
{
    // The cast makes bytes above 0x7F count as name characters even where char is signed; blanks
    // and control bytes end a name.
    return c != '=' && c != ',' && c != '{' && c != '}' && c != '[' && c != ']' && c != '"'
        && static_cast<unsigned char>(c) > ' ';
}

// Reads left to right with one character of lookahead. A method that returns false has recorded an
// error through fail(), so callers chain steps with && and stop at the first failure.
class Reader
{
public:
    explicit Reader(std::string_view line) : m_line(line) {}

    bool atEnd() const { return m_pos == m_line.size(); }
    char peek() const { return atEnd() ? '\0' : m_line[m_pos]; }
    bool failed() const { return !m_error.empty(); }
    const std::string &error() const { return m_error; }

    bool take(char c)
    {
        // At the end peek() gives NUL, which a NUL byte in the line gives as well; atEnd() tells
        // them apart and keeps m_pos within the line.
        if (peek() != c || atEnd())
            return false;
        ++m_pos;
        return true;
    }

    bool fail(std::string_view what)
    {
        // The first error stays, being the closest to the cause. Columns count from 1, so a
        // failure at m_pos 0 reads "column 1".
        if (m_error.empty()) {
            m_error = std::string(what) + " at column " + std::to_string(m_pos + 1);
        }
        return false;
    }

    bool expect(char c)
    {
        return take(c) || fail(std::string("expected '") + c + "'");
    }

    // nullopt stands both for no digits and for a number too large; only failed() tells the two
    // apart.
    std::optional<std::uint64_t> token()
    {
        if (!isDigit(peek()))
            return std::nullopt;
        std::uint64_t value = 0;
        while (isDigit(peek())) {
            const unsigned digit = unsigned(m_line[m_pos] - '0');
            // Tests before multiplying, as unsigned arithmetic would wrap silently. With
            // 1844674407370955161 read so far, a next digit 5 gives exactly the maximum and
            // passes; for 6 the bound drops to ...160 and the token is refused.
            if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
                fail("token too large");
                return std::nullopt;
            }
            value = value * 10 + digit;
            ++m_pos;
        }
        return value;
    }

    bool name(std::string &out)
    {
        const std::size_t start = m_pos;
        while (!atEnd() && isNameChar(m_line[m_pos]))
            ++m_pos;
        if (m_pos == start)
            return fail("expected a name");
        out.assign(m_line.substr(start, m_pos - start));
        return true;
    }

    // A c-string, its opening quote next.
    bool cString(std::string &out)
    {
        if (!expect('"'))
            return false;
        out.clear();
        while (!atEnd()) {
            const char c = m_line[m_pos++];
            if (c == '"')
                return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash as the last byte has nothing to escape, so the string counts as
            // unterminated.
            if (atEnd())
                break;
            const char e = m_line[m_pos++];
            switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'v': out += '\v'; break;
            case 'a': out += '\a'; break;
            case 'e': out += '\033'; break;
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '\'': out += '\''; break;
            default:
                if (!isOctal(e)) {
                    // Steps back onto the escaped character so that the error's column points at
                    // it: 3 for "\q" at the start of a line.
                    --m_pos;
                    return fail(std::string("unknown escape '\\") + e + "'");
                }
                unsigned value = unsigned(e - '0');
                // Takes at most three octal digits, the first already in value: \101 gives 1, 8,
                // then 65, the letter A.
                for (int digits = 1; digits < 3 && isOctal(peek()); ++digits)
                    value = value * 8 + unsigned(m_line[m_pos++] - '0');
                // Three digits reach 511, more than a byte holds: \377 is 255 and passes, \400 is
                // 256 and fails.
                if (value > 0xFF)
                    return fail("octal escape out of range");
                out += char(value);
            }
        }
        return fail("unterminated string");
    }

    // Chooses by the next character without consuming it, since cString() and members() each take
    // their own opening character. A record's own values have depth 1, so 200 levels pass and the
    // 201st fails.
    bool value(MiValue &out, int depth)
    {
        if (depth > maxDepth)
            return fail("values nested too deeply");
        switch (peek()) {
        case '"':
            out.kind = MiValue::Kind::String;
            return cString(out.text);
        case '{':
            out.kind = MiValue::Kind::Tuple;
            return members(out, '}', depth, true);
        case '[':
            out.kind = MiValue::Kind::List;
            return members(out, ']', depth, false);
        default:
            return fail("expected a value");
        }
    }

    // name=value
    bool result(MiResult &out, int depth)
    {
        return name(out.name) && expect('=') && value(out.value, depth);
    }

    // The members of a tuple or a list, its opening bracket next. A list's
    // members are all values or all results, as its first one is.
    bool members(MiValue &out, char close, int depth, bool named)
    {
        // value() has already seen the bracket, so it is stepped over unchecked.
        ++m_pos;
        if (take(close))
            return true;
        // The first member decides for the whole list: after "1" in ["1",a="2"] the a fails with
        // "expected a value".
        if (!named)
            named = peek() != '"' && peek() != '{' && peek() != '[';
        do {
            // The reference stays valid during the recursion, which adds to item's own items and
            // not to out.items.
            MiResult &item = out.items.emplace_back();
            if (!(named ? result(item, depth + 1) : value(item.value, depth + 1)))
                return false;
        } while (take(','));
        return expect(close);
    }

    // ,name=value... to the end of the line.
    bool results(MiValue &out)
    {
        out.kind = MiValue::Kind::Tuple;
        while (take(',')) {
            if (!result(out.items.emplace_back(), 1))
                return false;
        }
        // A class with nothing after it, as in "^done", is valid and leaves an empty tuple.
        return atEnd() || fail("expected ',' or the end of the line");
    }

private:
    std::string_view m_line;
    std::size_t m_pos = 0;
    std::string m_error;
};

} // namespace

MiParsed parseMiRecord(std::string_view line)
{
    // LF goes first, since in CR LF the CR is last only once the LF is gone.
    if (line.ends_with('\n'))
        line.remove_suffix(1);
    if (line.ends_with('\r'))
        line.remove_suffix(1);

    MiParsed parsed;
    MiRecord &record = parsed.record;
    if (line == "(gdb)" || line == "(gdb) ") {
        record.kind = MiRecord::Kind::Prompt;
        return parsed;
    }

    Reader reader(line);
    record.token = reader.token();
    const char sigil = reader.peek();
    bool ok = false;
    // An overflowing token came back as nullopt, like a missing one, so the error has to be asked
    // for before the sigil is judged.
    if (reader.failed()) {
        ok = false;
    } else if (sigil == '~' || sigil == '@' || sigil == '&') {
        record.kind = sigil == '~' ? MiRecord::Kind::ConsoleStream
            : sigil == '@'         ? MiRecord::Kind::TargetStream
                                   : MiRecord::Kind::LogStream;
        reader.take(sigil);
        ok = !record.token && reader.cString(record.text)
            && (reader.atEnd() || reader.fail("expected the end of the line after the string"));
        if (record.token)
            reader.fail("a stream record carries no token");
    } else if (sigil == '^' || sigil == '*' || sigil == '+' || sigil == '=') {
        record.kind = sigil == '^' ? MiRecord::Kind::Result
            : sigil == '*'         ? MiRecord::Kind::ExecAsync
            : sigil == '+'         ? MiRecord::Kind::StatusAsync
                                   : MiRecord::Kind::NotifyAsync;
        reader.take(sigil);
        ok = reader.name(record.resultClass) && reader.results(record.results);
    } else {
        reader.fail(reader.atEnd() ? "empty record" : "expected a record type (^ * + = ~ @ &)");
    }
    if (!ok) {
        // Every path that leaves ok false has gone through fail(), so error is not empty here. The
        // half-filled record is replaced by a default one, whose kind is Prompt; callers must
        // therefore look at error before kind.
        parsed.error = reader.error();
        parsed.record = MiRecord();
    }
    return parsed;
}

} // namespace zelkated

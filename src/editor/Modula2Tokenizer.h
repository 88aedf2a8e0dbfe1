// Cuts one line of Modula-2 text (Windows-1252 bytes) into coloured token runs.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace zelkated {

// Pure and Qt-free: a line's colouring depends on nothing but its bytes and
// the state the line before it ended in, so the editor can re-colour a change
// by re-scanning only the lines whose start state changed.
class Modula2Tokenizer
{
public:
    // The editor's style numbers follow this order. Space comes first because
    // QScintilla ties the font of its default style to style 0.
    enum class Attribute : std::uint8_t {
        Space,
        Identifier,
        ReservedWord,
        Comment,
        Number,
        String,
        Symbol,
        Preprocessor, // preprocessor detection is off: no run ever gets it
    };
    static constexpr int attributeCount = 8;

    // What a line starts in, which is what the line before it ended in: how
    // many "(*" comments are open there. Comments nest, so each "(*" inside a
    // comment needs a "*)" of its own before the comment ends.
    struct State {
        std::uint32_t commentDepth = 0;
        bool operator==(const State &) const = default;
    };

    // start and length count bytes of the line.
    struct Run {
        std::uint32_t start;
        std::uint32_t length;
        Attribute attribute;
        bool operator==(const Run &) const = default;
    };

    // Appends the line's runs to runs (which it does not clear) and returns the
    // state the next line starts in. The runs cover the line exactly, in order;
    // the line holds no line break (a CR or LF in it is an ordinary symbol).
    static State tokenizeLine(std::string_view line, State start, std::vector<Run> &runs);

    // The state the line after text starts in, text being whole lines split at
    // CR, LF or CR LF and its first line starting in start: what tokenizeLine
    // returns line after line, found without cutting the lines into tokens.
    // Only ASCII bytes decide it, so text may be 1252 or UTF-8 (whose other
    // bytes, well formed, are never ASCII).
    static State stateAfterLines(std::string_view text, State start);

    // Exact match after upper-casing a to z.
    static bool isKeyword(std::string_view word);

    // The user-visible name: "Comment", "Identifier", "Reserved word", ...
    static std::string_view attributeName(Attribute attribute);
};

} // namespace zelkated

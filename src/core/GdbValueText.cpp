// The parts of a value as gdb prints it for Modula-2: a record's fields and an array's elements, nested.
#include "core/GdbValueText.h"

#include <charconv>
#include <optional>
#include <string>

namespace zelkated {
namespace {

// Deeper than any Modula-2 type a student writes; bounds the recursion.
constexpr int maxDepth = 64;
// Repeated elements are spelled out up to this many members of one value.
constexpr long maxMembers = 10000;

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// The index after a quoted run that starts at from ('...' or "..."), or npos.
std::size_t afterQuoted(std::string_view text, std::size_t from)
{
    const char quote = text[from];
    for (std::size_t i = from + 1; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == quote)
            return i + 1;
    }
    return std::string_view::npos;
}

// The members between a value's outer braces, split at the commas outside
// any brace, parenthesis or quote; nullopt when they do not balance.
std::optional<std::vector<std::string_view>> members(std::string_view inner)
{
    std::vector<std::string_view> parts;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < inner.size();) {
        const char c = inner[i];
        if (c == '"' || c == '\'') {
            i = afterQuoted(inner, i);
            if (i == std::string_view::npos)
                return std::nullopt;
            continue;
        }
        if (c == '{' || c == '(')
            ++depth;
        else if (c == '}' || c == ')') {
            if (--depth < 0)
                return std::nullopt;
        } else if (c == ',' && depth == 0) {
            parts.push_back(trimmed(inner.substr(start, i - start)));
            start = i + 1;
        }
        ++i;
    }
    if (depth != 0)
        return std::nullopt;
    const std::string_view last = trimmed(inner.substr(start));
    if (!last.empty() || !parts.empty())
        parts.push_back(last);
    return parts;
}

bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// "name = value" or "[index] = value": the length of the name, or 0.
std::size_t nameLength(std::string_view member)
{
    std::size_t end = 0;
    if (member.starts_with('[')) {
        end = member.find(']');
        if (end == std::string_view::npos)
            return 0;
        ++end;
    } else {
        while (end < member.size() && isNameChar(member[end]))
            ++end;
    }
    return end > 0 && member.substr(end).starts_with(" = ") ? end : 0;
}

// "v <repeats N times>": v and N; N is 0 when the value repeats nothing.
std::pair<std::string_view, long> repeated(std::string_view value)
{
    constexpr std::string_view open = " <repeats ", close = " times>";
    if (!value.ends_with(close))
        return {value, 0};
    const std::size_t at = value.rfind(open);
    if (at == std::string_view::npos)
        return {value, 0};
    const std::string_view digits = value.substr(at + open.size(), value.size() - close.size() - at - open.size());
    long count = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    if (error != std::errc() || end != digits.data() + digits.size())
        return {value, 0};
    return {value.substr(0, at), count};
}

// The number of an element's name "[k]", when it is one.
std::optional<long> elementIndex(std::string_view name)
{
    if (name.size() < 3 || name.front() != '[' || name.back() != ']')
        return std::nullopt;
    long index = 0;
    const std::string_view digits = name.substr(1, name.size() - 2);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return index;
}

std::vector<DebugVariable> childrenOf(std::string_view value, int depth);

DebugVariable variable(std::string_view name, std::string_view value, int depth)
{
    DebugVariable result;
    result.name = name;
    result.value = value;
    result.children = childrenOf(value, depth + 1);
    return result;
}

std::vector<DebugVariable> childrenOf(std::string_view value, int depth)
{
    value = trimmed(value);
    if (value.starts_with('@')) {
        const std::size_t colon = value.find(": ");
        if (colon == std::string_view::npos)
            return {};
        value = trimmed(value.substr(colon + 2));
    }
    if (depth > maxDepth || value.size() < 2 || value.front() != '{' || value.back() != '}')
        return {};
    const auto parts = members(value.substr(1, value.size() - 2));
    if (!parts)
        return {};
    std::vector<DebugVariable> children;
    for (std::string_view part : *parts) {
        // gdb cuts a long value short after its last element shown: "...".
        bool cut = false;
        if (part.ends_with("...")) {
            part = trimmed(part.substr(0, part.size() - 3));
            cut = true;
        }
        if (part.empty())
            break;
        const std::size_t length = nameLength(part);
        const std::string_view name = part.substr(0, length);
        const std::string_view text = length ? part.substr(length + 3) : part;
        const auto [single, count] = repeated(text);
        const std::optional<long> first = length ? elementIndex(name) : std::optional<long>(long(children.size()));
        if (count > 0 && first && long(children.size()) + count <= maxMembers) {
            for (long k = 0; k < count; ++k)
                children.push_back(variable("[" + std::to_string(*first + k) + "]", single, depth));
        } else if (length) {
            children.push_back(variable(name, text, depth));
        } else {
            children.push_back(variable("[" + std::to_string(children.size()) + "]", text, depth));
        }
        if (cut)
            break;
    }
    return children;
}

} // namespace

std::vector<DebugVariable> valueChildren(std::string_view value)
{
    return childrenOf(value, 0);
}

DebugVariable debugVariable(std::string_view name, std::string_view value)
{
    return variable(name, value, 0);
}

} // namespace zelkated

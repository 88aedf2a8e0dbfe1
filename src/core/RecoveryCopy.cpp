// The recovery copy's file format: written whole, read back only when whole.
#include "core/RecoveryCopy.h"

#include "core/Crc32.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

namespace zelkated {

namespace {

// Writes a RecoveryCopy as length-prefixed fields closed by a checksum, and parses it back. Both
// decoders share readHead, which consumes the fields through a FieldReader in the order
// recoveryCopyHead writes them, so the two must change together. Only decodeRecoveryCopy verifies
// the checksum. Neither decoder calls isTrustedRecoveryPath; applying it to a decoded path is left
// to the caller.
constexpr std::string_view kHeader = "ZelkatEd recovery copy 2\n";

// The length counts the value alone, not the line break after it: path "/a" becomes "path 2", a
// line break, "/a" and another line break.
void appendField(std::string &out, std::string_view name, std::string_view value)
{
    out.append(name).append(" ").append(std::to_string(value.size())).append("\n").append(value).append("\n");
}

std::string hex32(std::uint32_t value)
{
    // Eight digits and the terminating NUL. The padding matters, as the decoder compares the
    // digits as text: 0x1f must give "0000001f".
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", unsigned(value));
    return digits;
}

// Reads the fields of a file in order; any mismatch leaves it failed.
class FieldReader
{
public:
    explicit FieldReader(std::string_view file) : m_rest(file) {}

    // Consumes the text only when it matches. A caller that has matched several pieces before a
    // mismatch does not go back, so a reader is not reused after a failure.
    bool literal(std::string_view text)
    {
        if (!m_rest.starts_with(text))
            return false;
        m_rest.remove_prefix(text.size());
        return true;
    }

    // A field's name and length, the reader left at its value.
    std::optional<std::size_t> length(std::string_view name)
    {
        if (!literal(name) || !literal(" "))
            return std::nullopt;
        std::size_t length = 0;
        // For an unsigned type from_chars takes no sign or leading space, and a number too large
        // for size_t comes back as an error.
        const auto [end, error] = std::from_chars(m_rest.data(), m_rest.data() + m_rest.size(), length);
        if (error != std::errc() || end == m_rest.data())
            return std::nullopt;
        m_rest.remove_prefix(std::size_t(end - m_rest.data()));
        if (!literal("\n"))
            return std::nullopt;
        return length;
    }

    std::optional<std::string> field(std::string_view name)
    {
        const auto length = this->length(name);
        // Compared before substr, which would silently shorten a value that runs past the end of
        // the file.
        if (!length || m_rest.size() < *length)
            return std::nullopt;
        std::string value(m_rest.substr(0, *length));
        m_rest.remove_prefix(*length);
        if (!literal("\n"))
            return std::nullopt;
        return value;
    }

    std::size_t remaining() const { return m_rest.size(); }

private:
    // A view of the caller's buffer, which must outlive the reader; field copies its values out.
    std::string_view m_rest;
};

} // namespace

std::string recoveryCopyHead(const RecoveryCopy &copy)
{
    std::string head;
    head.append(kHeader);
    appendField(head, "path", copy.path);
    appendField(head, "caption", copy.caption);
    appendField(head, "break", copy.lineBreak);
    appendField(head, "time", std::to_string(copy.time));
    // The text is the last field: its bytes follow the head directly.
    head.append("text ").append(std::to_string(copy.bytes.size())).append("\n");
    return head;
}

std::string recoveryCopyTail(std::string_view head, std::string_view bytes)
{
    constexpr std::string_view fieldEnd = "\n";
    // Each crc32 result seeds the next, giving the checksum of head, bytes and line break as if
    // joined, without joining them. The decoder computes it in one pass over the same span, so
    // head must be exactly what was written.
    return std::string(fieldEnd) + "crc32 " + hex32(crc32(fieldEnd, crc32(bytes, crc32(head)))) + "\n";
}

std::string encodeRecoveryCopy(const RecoveryCopy &copy)
{
    const std::string head = recoveryCopyHead(copy);
    return head + copy.bytes + recoveryCopyTail(head, copy.bytes);
}

namespace {

// The fields before the text, the reader left at the text's length.
std::optional<RecoveryCopy> readHead(FieldReader &reader)
{
    if (!reader.literal(kHeader))
        return std::nullopt;
    RecoveryCopy copy;
    auto path = reader.field("path");
    auto caption = reader.field("caption");
    auto lineBreak = reader.field("break");
    auto time = reader.field("time");
    if (!path || !caption || !lineBreak || !time || (*lineBreak != "\r\n" && *lineBreak != "\n"))
        return std::nullopt;
    const auto [timeEnd, timeError] = std::from_chars(time->data(), time->data() + time->size(), copy.time);
    // The number must fill the whole field: "12x" parses as 12 but stops at the x and is refused.
    if (timeError != std::errc() || timeEnd != time->data() + time->size())
        return std::nullopt;
    copy.path = std::move(*path);
    copy.caption = std::move(*caption);
    copy.lineBreak = std::move(*lineBreak);
    return copy;
}

} // namespace

std::optional<RecoveryCopy> decodeRecoveryCopy(std::string_view file)
{
    FieldReader reader(file);
    auto copy = readHead(reader);
    auto bytes = copy ? reader.field("text") : std::nullopt;
    if (!bytes)
        return std::nullopt;
    // Taken before the checksum line is consumed, while what remains is just that line. In a whole
    // file of 100 bytes it is 15 long, so the first 85 are checked.
    const std::string_view checked = file.substr(0, file.size() - reader.remaining());
    if (!reader.literal("crc32 " + hex32(crc32(checked)) + "\n") || reader.remaining() != 0)
        return std::nullopt;
    copy->bytes = std::move(*bytes);
    return copy;
}

std::optional<RecoveryCopy> decodeRecoveryCopyHead(std::string_view start)
{
    FieldReader reader(start);
    auto copy = readHead(reader);
    // Needs the complete length line but none of the text, so a start cut off inside the number is
    // refused rather than misread.
    return copy && reader.length("text") ? copy : std::nullopt;
}

} // namespace zelkated

namespace zelkated {

bool isTrustedRecoveryPath(std::string_view path, PathRules rules)
{
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and non-ASCII
    // paths would be refused as control characters.
    if (std::any_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
        return false;
    const char separator = rules.separator();
    std::string_view rest;
    if (rules.kind == PathRules::Kind::Posix) {
        if (!path.starts_with('/'))
            return false;
        rest = path.substr(1);
    } else {
        const bool drive = path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':'
                           && path[2] == '\\';
        if (!drive && !path.starts_with("\\\\"))
            return false;
        // Drops the root, "C:\" or the two leading backslashes, so that the steps begin with a
        // name.
        rest = path.substr(drive ? 3 : 2);
        if (rest.find('/') != std::string_view::npos || rest.find(':') != std::string_view::npos)
            return false;
    }
    // Each step between separators: none empty, none "." or "..".
    for (;;) {
        const auto end = rest.find(separator);
        const std::string_view step = rest.substr(0, end);
        // A separator at the end leaves an empty last step, so "/a/" is refused just as "/a//b"
        // is, and so is "/" alone.
        if (step.empty() || step == "." || step == "..")
            return false;
        if (end == std::string_view::npos)
            return true;
        rest.remove_prefix(end + 1);
    }
}

} // namespace zelkated

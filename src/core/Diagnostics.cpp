// A capture's diagnostics, kept compactly: each message a small record, its file name and text views into storage of the collection's own.
#include "core/Diagnostics.h"

#include <functional>
#include <utility>

namespace zelkated {
namespace {

// Enough places that the few texts a compiler repeats through a large
// output stay met, few enough to cost nothing in a small one.
constexpr std::size_t RecentTexts = 1024;

} // namespace

Diagnostic Diagnostics::operator[](std::size_t index) const
{
    const Record &r = m_records[index];
    return {m_files[r.file], TextArena::text(r.text), r.line, r.column, r.messageLine, Severity(r.severity)};
}

void Diagnostics::add(const Diagnostic &diagnostic)
{
    // The file first: a new name kept after the text would keep a continued
    // text from growing where it lies.
    const std::uint32_t file = fileIndexOf(diagnostic.file);
    m_records.push_back({keptText(diagnostic.text), file, std::uint32_t(diagnostic.severity), diagnostic.line,
                         diagnostic.column, diagnostic.messageLine});
}

void Diagnostics::continueLast(std::string_view line)
{
    Record &last = m_records.back();
    // A shared text is copied first: the others that show it keep it as it is.
    if (!std::exchange(m_lastTextOwn, true))
        last.text = m_bytes.add(TextArena::text(last.text));
    last.text = m_bytes.extend(last.text, '\n', line);
}

std::uint32_t Diagnostics::fileIndexOf(std::string_view file)
{
    if (m_lastFile < m_files.size() && m_files[m_lastFile] == file)
        return m_lastFile;
    const auto known = m_fileIndexes.find(file);
    if (known != m_fileIndexes.end())
        return m_lastFile = known->second;
    m_lastFile = std::uint32_t(m_files.size());
    m_files.push_back(TextArena::text(m_bytes.add(file)));
    m_fileIndexes.emplace(m_files.back(), m_lastFile);
    return m_lastFile;
}

const char *Diagnostics::keptText(std::string_view text)
{
    if (m_recentTexts.empty())
        m_recentTexts.resize(RecentTexts);
    const char *&recent = m_recentTexts[std::hash<std::string_view>{}(text) & (RecentTexts - 1)];
    m_lastTextOwn = !recent || TextArena::text(recent) != text;
    if (m_lastTextOwn)
        recent = m_bytes.add(text);
    return recent;
}

} // namespace zelkated

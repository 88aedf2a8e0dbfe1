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
    return {m_files[r.file], m_texts[r.text], r.line, r.column, r.messageLine, r.severity};
}

void Diagnostics::add(const Diagnostic &diagnostic)
{
    m_records.push_back({textIndexOf(diagnostic.text), fileIndexOf(diagnostic.file), diagnostic.line, diagnostic.column,
                         diagnostic.messageLine, diagnostic.severity});
}

void Diagnostics::continueLast(std::string_view line)
{
    Record &last = m_records.back();
    // A shared text is left as it is, for the others that show it.
    if (!std::exchange(m_lastTextOwn, true)) {
        const std::string_view shared = m_texts[last.text];
        last.text = std::uint32_t(m_texts.size());
        m_texts.push_back(shared);
    }
    std::string_view &text = m_texts[last.text];
    text = m_bytes.extend(text, '\n', line);
}

std::uint32_t Diagnostics::fileIndexOf(std::string_view file)
{
    if (m_lastFile < m_files.size() && m_files[m_lastFile] == file)
        return m_lastFile;
    const auto known = m_fileIndexes.find(file);
    if (known != m_fileIndexes.end())
        return m_lastFile = known->second;
    m_lastFile = std::uint32_t(m_files.size());
    m_files.push_back(m_bytes.add(file));
    m_fileIndexes.emplace(m_files.back(), m_lastFile);
    return m_lastFile;
}

std::uint32_t Diagnostics::textIndexOf(std::string_view text)
{
    if (m_recentTexts.empty())
        m_recentTexts.resize(RecentTexts);
    std::uint32_t &recent = m_recentTexts[std::hash<std::string_view>{}(text) & (RecentTexts - 1)];
    m_lastTextOwn = recent == 0 || m_texts[recent - 1] != text;
    if (m_lastTextOwn) {
        m_texts.push_back(m_bytes.add(text));
        recent = std::uint32_t(m_texts.size());
    }
    return recent - 1;
}

} // namespace zelkated

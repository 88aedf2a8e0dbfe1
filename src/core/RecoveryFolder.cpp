// The per-user folder of recovery copies.
#include "core/RecoveryFolder.h"

#include "core/RegularFile.h"

#include <algorithm>
#include <charconv>

namespace zelkated {

namespace {

constexpr std::string_view kSuffix = ".recovery";
constexpr std::string_view kUnfinishedSuffix = ".recovery.tmp";

bool isAbsolute(std::string_view path, PathRules rules)
{
    if (rules.kind == PathRules::Kind::Posix)
        return path.starts_with('/');
    const bool drive = path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    return drive || path.starts_with("\\\\");
}

// Digits only, the whole text, no sign.
template <typename Number>
std::optional<Number> parseNumber(std::string_view text)
{
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || text.front() == '-' || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The name without its suffix, when it has that suffix.
std::optional<std::string_view> stem(std::string_view fileName, std::string_view suffix)
{
    if (!fileName.ends_with(suffix))
        return std::nullopt;
    return fileName.substr(0, fileName.size() - suffix.size());
}

std::optional<RecoveryName> parseStem(std::string_view stem)
{
    const auto first = stem.find('-');
    const auto second = stem.find('-', first == std::string_view::npos ? first : first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    const auto id = parseNumber<long long>(stem.substr(0, first));
    const auto started = parseNumber<unsigned long long>(stem.substr(first + 1, second - first - 1));
    const auto document = parseNumber<unsigned long long>(stem.substr(second + 1));
    if (!id || !started || !document)
        return std::nullopt;
    return RecoveryName{{*id, *started}, *document};
}

} // namespace

std::string recoveryFolderPath(PathRules rules, const EnvironmentLookup &environment)
{
    const auto absolute = [&](const char *variable) -> std::optional<std::string> {
        auto value = environment(variable);
        if (!value || !isAbsolute(*value, rules))
            return std::nullopt;
        while (value->size() > 1 && rules.isSeparator(value->back()) && value->back() != ':')
            value->pop_back();
        return value;
    };
    if (rules.kind == PathRules::Kind::Windows) {
        const auto local = absolute("LOCALAPPDATA");
        return local ? *local + "\\ZelkatEd\\recovery" : std::string();
    }
    if (const auto state = absolute("XDG_STATE_HOME"))
        return (*state == "/" ? std::string() : *state) + "/zelkated/recovery";
    if (const auto home = absolute("HOME"))
        return (*home == "/" ? std::string() : *home) + "/.local/state/zelkated/recovery";
    return {};
}

std::string recoveryFolderPath()
{
    return recoveryFolderPath(platform::pathRules(), platform::environmentVariable);
}

std::string recoveryFileName(const RecoveryName &name)
{
    return std::to_string(name.process.id) + "-" + std::to_string(name.process.started) + "-"
           + std::to_string(name.document) + std::string(kSuffix);
}

std::optional<RecoveryName> parseRecoveryFileName(std::string_view fileName)
{
    const auto name = stem(fileName, kSuffix);
    return name ? parseStem(*name) : std::nullopt;
}

RecoveryFolder::RecoveryFolder(std::string path)
    : m_path(std::move(path))
{
}

std::string RecoveryFolder::filePath(const RecoveryName &name) const
{
    return m_path + platform::pathRules().separator() + recoveryFileName(name);
}

bool RecoveryFolder::write(const RecoveryName &name, const RecoveryCopy &copy) const
{
    if (m_path.empty() || !platform::makePrivateFolderPath(m_path))
        return false;
    const std::string target = filePath(name);
    const std::string unfinished = target + ".tmp";
    // Only this process writes its own names: a file left at the temporary
    // name is its own failed write.
    platform::deleteFile(unfinished);
    // The CRC is taken while the disk takes the bytes.
    const std::string head = recoveryCopyHead(copy);
    const auto tail = [&] { return recoveryCopyTail(head, copy.bytes); };
    if (platform::writePrivateFile(unfinished, {head, copy.bytes}, tail) != platform::NewFile::Written)
        return false;
    if (!platform::replaceFile(unfinished, target)) {
        platform::deleteFile(unfinished);
        return false;
    }
    return platform::syncDirectory(m_path);
}

std::optional<RecoveryCopy> RecoveryFolder::read(const RecoveryName &name) const
{
    const auto file = readRegularFile(filePath(name));
    return file ? decodeRecoveryCopy(*file) : std::nullopt;
}

bool RecoveryFolder::claim(const RecoveryName &from, const RecoveryName &to) const
{
    return !m_path.empty() && platform::replaceFile(filePath(from), filePath(to)) && platform::syncDirectory(m_path);
}

void RecoveryFolder::remove(const RecoveryName &name) const
{
    const std::string target = filePath(name);
    platform::deleteFile(target);
    platform::deleteFile(target + ".tmp");
}

std::vector<RecoveryName> RecoveryFolder::leftovers() const
{
    std::vector<RecoveryName> names;
    if (m_path.empty())
        return names;
    platform::forEachVisibleFile(m_path, [&](std::string fileName) {
        const auto name = parseRecoveryFileName(fileName);
        if (name && !platform::isRunning(name->process))
            names.push_back(*name);
    });
    std::sort(names.begin(), names.end());
    return names;
}

void RecoveryFolder::removeUnfinishedWrites() const
{
    if (m_path.empty())
        return;
    platform::forEachVisibleFile(m_path, [&](std::string fileName) {
        const auto name = stem(fileName, kUnfinishedSuffix);
        const auto parsed = name ? parseStem(*name) : std::nullopt;
        if (parsed && !platform::isRunning(parsed->process))
            platform::deleteFile(filePath(*parsed) + ".tmp");
    });
}

} // namespace zelkated

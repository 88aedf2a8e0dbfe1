// The per-user folder of recovery copies.
#include "core/RecoveryFolder.h"

#include "core/RegularFile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>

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

// 64-bit FNV-1a: a short fixed-size name for a longer text.
std::uint64_t digest(std::string_view text)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const unsigned char byte : text)
        hash = (hash ^ byte) * 0x100000001b3ull;
    return hash;
}

std::string hex64(std::uint64_t value)
{
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(value));
    return digits;
}

std::optional<std::uint64_t> parseHex64(std::string_view text)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.size() != 16 || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The text split at each '-'.
std::vector<std::string_view> fieldsOf(std::string_view text)
{
    std::vector<std::string_view> fields;
    for (;;) {
        const auto dash = text.find('-');
        fields.push_back(text.substr(0, dash));
        if (dash == std::string_view::npos)
            return fields;
        text.remove_prefix(dash + 1);
    }
}

std::optional<RecoveryName> parseStem(std::string_view stem)
{
    const auto fields = fieldsOf(stem);
    if (fields.size() != 5)
        return std::nullopt;
    const auto host = parseHex64(fields[0]);
    const auto boot = parseHex64(fields[1]);
    const auto id = parseNumber<long long>(fields[2]);
    const auto started = parseNumber<unsigned long long>(fields[3]);
    const auto document = parseNumber<unsigned long long>(fields[4]);
    if (!host || !boot || !id || !started || !document)
        return std::nullopt;
    return RecoveryName{{*host, *boot, {*id, *started}}, *document};
}

// Whether each owner met has ended, looked up once per owner: thousands of
// copies of one process cost one look at the system.
class EndedOwners
{
public:
    explicit EndedOwners(const RecoveryOwner &self) : m_self(self) {}
    bool operator()(const RecoveryOwner &owner)
    {
        const auto [place, added] = m_known.try_emplace(owner, false);
        if (added)
            place->second = hasEnded(owner, m_self);
        return place->second;
    }

private:
    RecoveryOwner m_self;
    std::map<RecoveryOwner, bool> m_known;
};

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

RecoveryOwner thisRecoveryOwner()
{
    const platform::SystemIdentity system = platform::currentSystem();
    return {digest(system.host), digest(system.boot), platform::currentProcess()};
}

bool hasEnded(const RecoveryOwner &owner, const RecoveryOwner &self)
{
    if (owner.host != self.host)
        return false;
    return owner.boot != self.boot || !platform::isRunning(owner.process);
}

std::string recoveryFileName(const RecoveryName &name)
{
    const RecoveryOwner &owner = name.owner;
    return hex64(owner.host) + "-" + hex64(owner.boot) + "-" + std::to_string(owner.process.id) + "-"
           + std::to_string(owner.process.started) + "-" + std::to_string(name.document) + std::string(kSuffix);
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

bool RecoveryFolder::refused() const
{
    return !m_path.empty() && platform::isDirectory(m_path) && !platform::keepFolderPrivate(m_path);
}

bool RecoveryFolder::readable() const
{
    return !m_path.empty() && platform::isDirectory(m_path) && platform::keepFolderPrivate(m_path);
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

std::optional<RecoveryCopy> RecoveryFolder::readHead(const RecoveryName &name) const
{
    const auto start = readRegularFile(filePath(name), HeadLimit);
    return start ? decodeRecoveryCopyHead(*start) : std::nullopt;
}

bool RecoveryFolder::claim(const RecoveryName &from, const RecoveryName &to) const
{
    return !m_path.empty() && platform::replaceFile(filePath(from), filePath(to));
}

void RecoveryFolder::remove(const RecoveryName &name) const
{
    const std::string target = filePath(name);
    platform::deleteFile(target);
    platform::deleteFile(target + ".tmp");
}

std::vector<RecoveryName> RecoveryFolder::leftovers(const RecoveryOwner &self) const
{
    std::vector<RecoveryName> names;
    if (!readable())
        return names;
    EndedOwners ended(self);
    platform::forEachVisibleFile(m_path, [&](std::string fileName) {
        const auto name = parseRecoveryFileName(fileName);
        if (name && ended(name->owner))
            names.push_back(*name);
    });
    std::sort(names.begin(), names.end());
    return names;
}

void RecoveryFolder::removeUnfinishedWrites(const RecoveryOwner &self) const
{
    if (!readable())
        return;
    EndedOwners ended(self);
    platform::forEachVisibleFile(m_path, [&](std::string fileName) {
        const auto name = stem(fileName, kUnfinishedSuffix);
        const auto parsed = name ? parseStem(*name) : std::nullopt;
        if (parsed && ended(parsed->owner))
            platform::deleteFile(filePath(*parsed) + ".tmp");
    });
}

} // namespace zelkated

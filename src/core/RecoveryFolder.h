// The per-user folder of recovery copies: where it is, how copies are named, what it holds.
#pragma once

#include "core/PathRules.h"
#include "core/RecoveryCopy.h"
#include "core/platform/Platform.h"

#include <compare>
#include <cstdint>
#include <functional>
#include <tuple>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelkated {

using EnvironmentLookup = std::function<std::optional<std::string>(const std::string &name)>;

// $XDG_STATE_HOME/zelkated/recovery, else $HOME/.local/state/zelkated/recovery
// (a relative XDG_STATE_HOME is ignored, as the XDG rules say); on Windows
// %LOCALAPPDATA%\ZelkatEd\recovery. Empty when the variables give no
// absolute folder: then nothing is kept.
std::string recoveryFolderPath(PathRules rules, const EnvironmentLookup &environment);

// The same for this platform and this process's environment.
std::string recoveryFolderPath();

// The process a copy belongs to, told apart from the processes of other
// machines and process-id namespaces that share the folder: host and boot
// are digests of platform::currentSystem()'s.
struct RecoveryOwner {
    std::uint64_t host = 0;
    std::uint64_t boot = 0;
    platform::ProcessIdentity process;
    auto operator<=>(const RecoveryOwner &other) const
    {
        return std::tie(host, boot, process.id, process.started)
               <=> std::tie(other.host, other.boot, other.process.id, other.process.started);
    }
    bool operator==(const RecoveryOwner &) const = default;
};

// This process, on this system.
RecoveryOwner thisRecoveryOwner();

// Whether owner has ended, as far as self can know: only a process of
// self's own host and namespace can be judged. One of an earlier boot has
// ended; one of this boot has when the system says it no longer runs.
bool hasEnded(const RecoveryOwner &owner, const RecoveryOwner &self);

// A copy belongs to one document of one process: the process's identity and
// the document's number within it make its file name, so that every process
// keeps its own copies and can tell whether another's writer still runs.
struct RecoveryName {
    RecoveryOwner owner;
    unsigned long long document = 0;
    auto operator<=>(const RecoveryName &other) const = default;
};

// "<host>-<boot>-<id>-<started>-<document>.recovery", host and boot in 16
// hexadecimal digits each.
std::string recoveryFileName(const RecoveryName &name);
std::optional<RecoveryName> parseRecoveryFileName(std::string_view fileName);

class RecoveryFolder
{
public:
    // An empty path keeps nothing: every write fails, the listing is empty.
    explicit RecoveryFolder(std::string path);

    const std::string &path() const { return m_path; }
    std::string filePath(const RecoveryName &name) const;

    // Writes the copy in one step (a private file beside it, flushed and
    // renamed over it, then the folder flushed), creating the folder for the
    // user alone when it is missing. After a crash the file holds the old
    // copy or the new one, whole.
    bool write(const RecoveryName &name, const RecoveryCopy &copy) const;

    // The bytes of a copy; nullopt when it cannot be read or is damaged.
    std::optional<RecoveryCopy> read(const RecoveryName &name) const;
    // The same without its text (bytes empty) and unchecked, from no more
    // than HeadLimit bytes of the file: what a copy too large to read
    // before the user agrees is.
    std::optional<RecoveryCopy> readHead(const RecoveryName &name) const;
    // Room for a head with the longest path and caption a system allows.
    static constexpr std::size_t HeadLimit = 256u << 10;

    // Whether the folder is there but is no folder of this user's alone:
    // another user's, or one others may enter that cannot be narrowed. Its
    // files are never read, and nothing is written into it.
    bool refused() const;

    // Moves the copy at from to the name to in one step, so that of two
    // processes taking over the same leftover only one gets it: false when
    // there is no copy at from (any more). Not flushed: after a crash the
    // copy is under one name or the other, a leftover either way.
    bool claim(const RecoveryName &from, const RecoveryName &to) const;

    // Removes the copy and any half-written file of it.
    void remove(const RecoveryName &name) const;

    // The copies whose process has ended (as self judges it), in order of
    // process and document (the order their documents were opened in).
    // Empty when the folder is refused.
    std::vector<RecoveryName> leftovers(const RecoveryOwner &self = thisRecoveryOwner()) const;

    // Removes the half-written files that processes which have ended left
    // behind when they ended in the middle of a write.
    void removeUnfinishedWrites(const RecoveryOwner &self = thisRecoveryOwner()) const;

private:
    // There, and this user's alone.
    bool readable() const;

    std::string m_path;
};

} // namespace zelkated

// The per-user folder of recovery copies: where it is, how copies are named, what it holds.
#pragma once

#include "core/PathRules.h"
#include "core/RecoveryCopy.h"
#include "core/platform/Platform.h"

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

// A copy belongs to one document of one process: the process's identity and
// the document's number within it make its file name, so that every process
// keeps its own copies and can tell whether another's writer still runs.
struct RecoveryName {
    platform::ProcessIdentity process;
    unsigned long long document = 0;
    auto operator<=>(const RecoveryName &other) const
    {
        return std::tie(process.id, process.started, document)
               <=> std::tie(other.process.id, other.process.started, other.document);
    }
    bool operator==(const RecoveryName &) const = default;
};

// "<id>-<started>-<document>.recovery"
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

    // Moves the copy at from to the name to in one step, so that of two
    // processes taking over the same leftover only one gets it: false when
    // there is no copy at from (any more).
    bool claim(const RecoveryName &from, const RecoveryName &to) const;

    // Removes the copy and any half-written file of it.
    void remove(const RecoveryName &name) const;

    // The copies whose process no longer runs, in order of process and
    // document (the order their documents were opened in).
    std::vector<RecoveryName> leftovers() const;

    // Removes the half-written files that processes which no longer run left
    // behind when they ended in the middle of a write.
    void removeUnfinishedWrites() const;

private:
    std::string m_path;
};

} // namespace zelkated

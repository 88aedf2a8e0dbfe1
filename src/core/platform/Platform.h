// The operating system behind one header: one implementation file per platform.
#pragma once

#include "core/PathRules.h"
#include "core/StopRequest.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelkated::platform {

// The rules of this platform's paths.
PathRules pathRules();

// Full path of the running executable, in the platform's own bytes.
std::string executablePath();

std::string currentDirectory();
bool setCurrentDirectory(const std::string &dir);
bool deleteFile(const std::string &path);
bool fileExists(const std::string &path);
bool isDirectory(const std::string &path);

// Whether this user may create files in the folder dir: false for a folder
// that is missing, read-only or on a read-only file system.
bool isWritableDirectory(const std::string &dir);

// What tells one version of a file from the next: its size and the time
// of its last change, in the platform's own units.
struct FileStamp {
    long long size = 0;
    long long modified = 0;
    bool operator==(const FileStamp &) const = default;
};

// The stamp of the file at path (links followed), or nullopt when there is
// no file there.
std::optional<FileStamp> fileStamp(const std::string &path);

// Replaces target by source in one step, so a reader sees the old or the
// new content, never a half-written file.
bool replaceFile(const std::string &source, const std::string &target);

// Files that cannot be redirected or waited on: a new file is created only
// where nothing stands (a link at the name is never followed), and only a
// regular file is opened for reading (a FIFO or a device would block or
// never end).
enum class NewFile { Written, NotCreated, NotWritten };

// Creates path and writes bytes into it. NotCreated when anything stands at
// path already or the folder allows no new file; NotWritten when the write
// fails, and the file is then removed again. The file takes the permissions
// of permissionsFrom when that names an existing file, the platform's
// defaults otherwise.
NewFile writeNewFile(const std::string &path, std::string_view bytes, const std::string &permissionsFrom = {});

// Like writeNewFile, for the user's eyes only (mode 0600 on POSIX; on
// Windows the folder's own access rules) and flushed to the disk before it
// reports Written. The file holds the pieces one after another, then the
// bytes last() gives: last runs once the pieces are on their way to the
// disk, so that its work overlaps the disk's.
NewFile writePrivateFile(const std::string &path, const std::vector<std::string_view> &pieces,
                         const std::function<std::string()> &last);

// Flushes dir's entries to the disk, so that a file created or renamed there
// survives a power cut. Windows writes a rename through by itself.
bool syncDirectory(const std::string &dir);

// Creates dir (which may end in a separator) and any missing folder above it,
// the new ones for the user alone: mode 0700 on POSIX; on Windows each takes
// its parent's access list, private under the user's profile. dir itself,
// new or not, must end up a folder of this user's with no access for others
// on POSIX: an existing one is narrowed to that, and one owned by another
// user is refused, as is a link at dir's own name (never followed, so its
// target is left as it is). False when dir is not such a folder at the end.
bool makePrivateFolderPath(const std::string &dir);

// The same test for an existing folder, creating nothing: whether dir is a
// folder of this user's that others cannot enter, one of the user's that
// others could enter being narrowed first. False for another user's folder.
bool keepFolderPrivate(const std::string &dir);

// The path a chain of symbolic links at path ends at, whether that exists or
// not; path itself when it is no link.
std::string linkTarget(const std::string &path);

// path opened for binary reading, or null when it cannot be opened or is not
// a regular file. The caller closes it with fclose.
std::FILE *openRegularFile(const std::string &path);

// The home folder the system's user database names for this user, whatever
// HOME says; nullopt where there is none (and on Windows, which has no such entry).
std::optional<std::string> accountHomeFolder();

// Unset and set-but-empty are told apart: nullopt means unset.
std::optional<std::string> environmentVariable(const std::string &name);
void setEnvironmentVariable(const std::string &name, const std::string &value);
void unsetEnvironmentVariable(const std::string &name);

// The short (8.3) form of an existing path; the path itself where the
// platform has no short names. nullopt when the path does not exist.
std::optional<std::string> shortPathName(const std::string &path);

// The first file of that name in the PATH entries (never the current
// directory unless PATH names it), or nullopt. On Windows the name is matched
// as the file system does, without regard to case.
std::optional<std::string> findInPath(const std::string &name);

// Listing a folder, for the library search and the folder lists.
// The names of the regular files in dir (which may end in a separator) that
// are not hidden, in the order the listing delivers them: no directory, no
// FIFO, socket or device, no name with a leading "." (POSIX) and no entry with
// the hidden or system attribute (Windows). Links are followed: a link to a
// regular file counts as one, a dangling link does not. Empty when dir cannot
// be listed. The names of the folders in dir the same way, when asked for
// folders ("." and ".." never). forEachVisibleEntry gives found the names one
// by one as the listing delivers them, so that a caller may start on the first
// names before the listing ends. Names are the system's own bytes.
enum class EntryKind { File, Folder };
void forEachVisibleEntry(const std::string &dir, EntryKind kind, const std::function<void(std::string name)> &found);
inline void forEachVisibleFile(const std::string &dir, const std::function<void(std::string name)> &found)
{
    forEachVisibleEntry(dir, EntryKind::File, found);
}
// The names forEachVisibleFile gives, less the links whose file lies
// outside dir and the folders below it: a search of a folder stays in it.
void forEachVisibleFileWithin(const std::string &dir, const std::function<void(std::string name)> &found);
inline std::vector<std::string> listVisibleFiles(const std::string &dir)
{
    std::vector<std::string> names;
    forEachVisibleFile(dir, [&](std::string name) { names.push_back(std::move(name)); });
    return names;
}

// A directory held open while its files are read by name.
class DirectoryReader
{
public:
    // dir may end in a separator; a directory that cannot be opened reads no file.
    explicit DirectoryReader(const std::string &dir);
    ~DirectoryReader();
    DirectoryReader(const DirectoryReader &) = delete;
    DirectoryReader &operator=(const DirectoryReader &) = delete;

    // Reads the whole file into buffer, which grows as needed and may stay
    // larger than the file: the number of bytes read, or nullopt when the
    // file cannot be opened or read. Never waits on something that is not a
    // regular file; on Windows the file is opened denying writers. Safe to
    // call from several threads at once.
    std::optional<std::size_t> readFileInto(const std::string &name, std::string &buffer) const;

private:
    std::string m_dir;
    long long m_handle = -1;
};

// A process told apart from a later one that reuses its id: the id and the
// moment it started, in the system's own units (0 where the system cannot
// tell, and then the id alone counts).
struct ProcessIdentity {
    long long id = 0;
    unsigned long long started = 0;
    bool operator==(const ProcessIdentity &) const = default;
};

ProcessIdentity currentProcess();

// What tells this system from others that share the user's files, as text
// to be compared only: host names the machine and, where the system has
// them, the process-id namespace (the ids of processes count within it
// alone); boot names the machine's current boot, empty where it cannot be
// told. Both are the same for every process of one namespace and boot.
struct SystemIdentity {
    std::string host;
    std::string boot;
};
SystemIdentity currentSystem();

// Whether that process still runs. A process that exists but may not be
// looked at (another user's) counts as running.
bool isRunning(const ProcessIdentity &process);

enum class StandardInput { Inherit, Null };

// Starts program with the arguments in the current directory with this
// process's environment, and waits for it: its exit code, or nullopt when it
// cannot be started (any exit code, -1 included, means it ran).
// The program and everything it starts form a group of their own (POSIX: a
// new session; Windows: a job object), which a request on stop ends as a
// whole: POSIX asks the group politely (SIGTERM) and forces what is left of
// it (SIGKILL) when StopGrace has passed, Windows ends the job at once. The
// call returns as soon as the program itself has ended; the forced end of
// the rest follows in the background, and at once when this process exits.
// Given errorOutput, the standard error of the program and of what it starts
// is collected there instead of shared with this process; the call then
// returns once every process holding it has ended.
// Given groupFile (POSIX), a program that starts processes in a session of
// their own (a terminal) may name that session's group there, in decimal, in
// a regular file of this user's: a stop ends that group the same way. Only
// a session or group that left the program's own reach has to be named so;
// on Windows the job holds everything already, and the file is not read.
std::optional<int> runAndWait(const std::vector<std::string> &argv, StandardInput input = StandardInput::Inherit,
                              StopRequest *stop = nullptr, std::string *errorOutput = nullptr,
                              const std::string &groupFile = {});

// A program started without waiting for it, its standard input, output and
// error on pipes of this process's. The program and everything it starts
// form a group of their own, as for runAndWait, and stop() ends that group
// as runAndWait's stop does.
class ChildProcess
{
public:
    enum class Stream { Output, Error };

    // argv[0] is a path, or a name looked up along this process's PATH; an
    // empty workingDirectory is this process's current one; environment is
    // set on top of this process's, for the program alone. Null when the
    // program cannot be started.
    static std::unique_ptr<ChildProcess> start(const std::vector<std::string> &argv,
                                               const std::string &workingDirectory,
                                               const std::vector<std::pair<std::string, std::string>> &environment);
    // Closes this side of the pipes; a program never waited for is stopped,
    // and its end collected in the background.
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // Waits for bytes of the stream and puts up to size of them into buffer:
    // how many, 0 at the stream's end. One reading thread per stream. After
    // a stop, a stream still held open once the forced end has passed (by a
    // process that left the group) is read no further: its end comes then.
    std::size_t read(Stream stream, char *buffer, std::size_t size);
    // All of bytes to the program's standard input, waiting while its pipe
    // is full; false once the input is closed or the program no longer
    // reads it. write and closeInput from one thread at a time.
    bool write(std::string_view bytes);
    void closeInput();
    // Waits for the program itself to end, once: its exit code, or nullopt
    // when a signal or a stop ended it.
    std::optional<int> wait();
    // From any thread, any number of times: asks the group to end, as a
    // build's stop does. Nothing once the program's end has been collected.
    void stop();

private:
    struct Handles;
    explicit ChildProcess(std::unique_ptr<Handles> handles);
    std::unique_ptr<Handles> m_handles;
};

// The information sound, given when a search finds nothing. Replaceable, so
// that a test can observe it and the application can give the toolkit's bell
// where the system has no sound call of its own: it starts as this platform's
// sound (MessageBeep with the information icon on Windows, none elsewhere).
extern void (*informationBeep)();

} // namespace zelkated::platform

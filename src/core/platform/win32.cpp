// The platform layer on Windows (ANSI code page, as the rest of the core).
#include "core/platform/Platform.h"

#include "core/Text1252.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <mutex>
#include <string>

namespace zelkated::platform {

namespace {

// dir joined with name, dir possibly ending in a separator already; an empty
// dir is the current directory.
std::string inDirectory(const std::string &dir, const std::string &name)
{
    const bool ends = dir.empty() || dir.back() == '\\' || dir.back() == '/' || dir.back() == ':';
    return ends ? dir + name : dir + '\\' + name;
}

} // namespace

PathRules pathRules()
{
    return PathRules::windows();
}

std::string executablePath()
{
    std::string buffer(MAX_PATH, '\0');
    for (;;) {
        const DWORD n = GetModuleFileNameA(nullptr, buffer.data(), DWORD(buffer.size()));
        if (n == 0)
            return {};
        if (n < buffer.size()) {
            buffer.resize(n);
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string currentDirectory()
{
    const DWORD n = GetCurrentDirectoryA(0, nullptr);
    std::string buffer(n, '\0');
    const DWORD got = GetCurrentDirectoryA(n, buffer.data());
    buffer.resize(got);
    return buffer;
}

bool setCurrentDirectory(const std::string &dir)
{
    return SetCurrentDirectoryA(dir.c_str()) != 0;
}

bool deleteFile(const std::string &path)
{
    return DeleteFileA(path.c_str()) != 0;
}

bool fileExists(const std::string &path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<FileStamp> fileStamp(const std::string &path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    const auto join = [](DWORD high, DWORD low) { return static_cast<long long>((static_cast<unsigned long long>(high) << 32) | low); };
    return FileStamp{join(data.nFileSizeHigh, data.nFileSizeLow), join(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime)};
}

bool isDirectory(const std::string &path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool isWritableDirectory(const std::string &dir)
{
    // Access lists, not the attributes, decide who may write a folder: a file
    // created there and gone again when closed answers without reading them.
    if (dir.empty() || !isDirectory(dir))
        return false;
    for (DWORD attempt = 0; attempt < 100; ++attempt) {
        const std::string probe = inDirectory(dir, "~zelkated-" + std::to_string(GetCurrentProcessId()) + "-"
                                                       + std::to_string(attempt) + ".tmp");
        const HANDLE file = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS)
            return false;
    }
    return false;
}

bool replaceFile(const std::string &source, const std::string &target)
{
    return MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

namespace {

// Writes all of bytes at the file's end.
bool writeAll(HANDLE file, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = DWORD(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD n = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &n, nullptr) || n != chunk)
            return false;
        done += n;
    }
    return true;
}

// Closes the new file, written or not; one that was not is removed again.
NewFile closeNewFile(HANDLE file, const std::string &path, bool written)
{
    if (!CloseHandle(file))
        written = false;
    if (written)
        return NewFile::Written;
    DeleteFileA(path.c_str());
    return NewFile::NotWritten;
}

// Creates path where nothing stands, or gives INVALID_HANDLE_VALUE.
HANDLE createNew(const std::string &path, DWORD attributes)
{
    return CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
}

} // namespace

NewFile writeNewFile(const std::string &path, std::string_view bytes, const std::string &permissionsFrom)
{
    // Read-only is left out: the new file must replace its model.
    constexpr DWORD kept = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED
                           | FILE_ATTRIBUTE_SYSTEM;
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    if (!permissionsFrom.empty()) {
        const DWORD model = GetFileAttributesA(permissionsFrom.c_str());
        if (model != INVALID_FILE_ATTRIBUTES && (model & kept))
            attributes = model & kept;
    }
    const HANDLE file = createNew(path, attributes);
    if (file == INVALID_HANDLE_VALUE)
        return NewFile::NotCreated;
    return closeNewFile(file, path, writeAll(file, bytes));
}

NewFile writePrivateFile(const std::string &path, const std::vector<std::string_view> &pieces,
                         const std::function<std::string()> &last)
{
    // The folder's inherited access rules keep it private: a per-user folder
    // under %LOCALAPPDATA% admits its user and the system only.
    const HANDLE file = createNew(path, FILE_ATTRIBUTE_NORMAL);
    if (file == INVALID_HANDLE_VALUE)
        return NewFile::NotCreated;
    bool written = true;
    for (const std::string_view piece : pieces)
        written = written && writeAll(file, piece);
    written = written && writeAll(file, last()) && FlushFileBuffers(file);
    return closeNewFile(file, path, written);
}

bool syncDirectory(const std::string &)
{
    return true;
}

bool makePrivateFolderPath(const std::string &dir)
{
    if (dir.empty())
        return false;
    // Each folder from the top down; the drive, a UNC server and share, and
    // folders that exist already refuse to be made, which is no failure:
    // only the whole path must end up a folder.
    for (std::size_t sep = dir.find_first_of("\\/", 1); sep != std::string::npos; sep = dir.find_first_of("\\/", sep + 1))
        CreateDirectoryA(dir.substr(0, sep).c_str(), nullptr);
    CreateDirectoryA(dir.c_str(), nullptr);
    return keepFolderPrivate(dir);
}

// The folder's access list, inherited under the user's profile, is the
// system's to keep; a junction or link at its name would lead the files
// elsewhere.
bool keepFolderPrivate(const std::string &dir)
{
    const DWORD attributes = GetFileAttributesA(dir.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)
           && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

std::string linkTarget(const std::string &path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return path;
    const HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return path;
    std::string buffer(MAX_PATH, '\0');
    DWORD n = GetFinalPathNameByHandleA(file, buffer.data(), DWORD(buffer.size()), VOLUME_NAME_DOS);
    if (n >= buffer.size()) {
        buffer.resize(n);
        n = GetFinalPathNameByHandleA(file, buffer.data(), DWORD(buffer.size()), VOLUME_NAME_DOS);
    }
    CloseHandle(file);
    if (n == 0 || n >= buffer.size())
        return path;
    buffer.resize(n);
    // The answer comes in the long-path form: \\?\C:\... or \\?\UNC\server\...
    if (buffer.rfind("\\\\?\\UNC\\", 0) == 0)
        return "\\\\" + buffer.substr(8);
    if (buffer.rfind("\\\\?\\", 0) == 0)
        return buffer.substr(4);
    return buffer;
}

std::FILE *openRegularFile(const std::string &path)
{
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    // Pipes and character devices (CON, NUL, COM1) are not files to read whole.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return nullptr;
    }
    const int fd = _open_osfhandle(intptr_t(file), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(file);
        return nullptr;
    }
    std::FILE *stream = _fdopen(fd, "rb");
    if (!stream)
        _close(fd);
    return stream;
}

std::optional<std::string> accountHomeFolder()
{
    return std::nullopt;
}

std::optional<std::string> environmentVariable(const std::string &name)
{
    const DWORD n = GetEnvironmentVariableA(name.c_str(), nullptr, 0);
    if (n == 0)
        return GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt : std::optional<std::string>(std::string());
    std::string buffer(n, '\0');
    const DWORD got = GetEnvironmentVariableA(name.c_str(), buffer.data(), n);
    buffer.resize(got);
    return buffer;
}

void setEnvironmentVariable(const std::string &name, const std::string &value)
{
    SetEnvironmentVariableA(name.c_str(), value.c_str());
}

void unsetEnvironmentVariable(const std::string &name)
{
    SetEnvironmentVariableA(name.c_str(), nullptr);
}

std::optional<std::string> shortPathName(const std::string &path)
{
    if (path.empty())
        return std::nullopt;
    const DWORD n = GetShortPathNameA(path.c_str(), nullptr, 0);
    if (n == 0)
        return std::nullopt;
    std::string buffer(n, '\0');
    const DWORD got = GetShortPathNameA(path.c_str(), buffer.data(), n);
    if (got == 0 || got >= n)
        return std::nullopt;
    buffer.resize(got);
    return buffer;
}

std::optional<std::string> findInPath(const std::string &name)
{
    // Only the PATH entries: a search that starts in the current directory
    // would run a CMD.EXE lying in a source folder.
    const auto path = environmentVariable("PATH");
    if (!path)
        return std::nullopt;
    std::size_t start = 0;
    while (start <= path->size()) {
        std::size_t end = path->find(';', start);
        if (end == std::string::npos)
            end = path->size();
        std::string dir = path->substr(start, end - start);
        if (!dir.empty()) {
            if (dir.back() != '\\' && dir.back() != '/')
                dir += '\\';
            if (fileExists(dir + name))
                return dir + name;
        }
        start = end + 1;
    }
    return std::nullopt;
}

namespace {

// The exit code of a program ended by a stop, as cmd reports Ctrl+C.
constexpr UINT StoppedExitCode = 0xC000013A;

// A job of its own for a program started suspended, which then resumes: the
// job holds it and whatever it starts. Null where none can be had (a job
// that allows no other), and a stop then ends the program alone.
HANDLE resumeInJob(const PROCESS_INFORMATION &process)
{
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    if (job && !AssignProcessToJobObject(job, process.hProcess)) {
        CloseHandle(job);
        job = nullptr;
    }
    ResumeThread(process.hThread);
    return job;
}

// The stop of a program and its job, at once.
void endJob(HANDLE job, HANDLE process)
{
    if (!job || !TerminateJobObject(job, StoppedExitCode))
        TerminateProcess(process, StoppedExitCode);
}

} // namespace

namespace {

// The creation time of an open process, in 100 ns steps since 1601.
unsigned long long creationTime(HANDLE process)
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    return (static_cast<unsigned long long>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

} // namespace

ProcessIdentity currentProcess()
{
    return {static_cast<long long>(GetCurrentProcessId()), creationTime(GetCurrentProcess())};
}

// Process ids count across the whole machine; a process's creation time
// tells one boot's from the next.
SystemIdentity currentSystem()
{
    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = sizeof name;
    if (!GetComputerNameA(name, &size))
        size = 0;
    return {std::string(name, size), {}};
}

bool isRunning(const ProcessIdentity &process)
{
    if (process.id <= 0)
        return false;
    const HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(process.id));
    if (!handle)
        return GetLastError() == ERROR_ACCESS_DENIED;
    // A process that has ended lives on while someone holds a handle to it.
    DWORD code = 0;
    const bool running = GetExitCodeProcess(handle, &code) && code == STILL_ACTIVE
                         && (process.started == 0 || creationTime(handle) == process.started);
    CloseHandle(handle);
    return running;
}

std::optional<int> runAndWait(const std::vector<std::string> &argv, StandardInput input, StopRequest *stop,
                              std::string *errorOutput, const std::string &)
{
    if (argv.empty())
        return std::nullopt;
    // The interpreter receives its words joined by blanks, as typed at a prompt.
    std::string commandLine;
    for (const auto &arg : argv) {
        if (!commandLine.empty())
            commandLine += ' ';
        commandLine += arg;
    }
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE errorRead = nullptr;
    HANDLE errorWrite = nullptr;
    if (errorOutput) {
        if (!CreatePipe(&errorRead, &errorWrite, &inherit, 0))
            return std::nullopt;
        SetHandleInformation(errorRead, HANDLE_FLAG_INHERIT, 0);
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    HANDLE nul = INVALID_HANDLE_VALUE;
    const bool ownHandles = input == StandardInput::Null || errorOutput;
    if (ownHandles) {
        if (input == StandardInput::Null)
            nul = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input == StandardInput::Null ? nul : GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        startup.hStdError = errorOutput ? errorWrite : GetStdHandle(STD_ERROR_HANDLE);
    }
    PROCESS_INFORMATION process{};
    // Started suspended, so that it is in its job before it can start anything.
    const BOOL started = CreateProcessA(argv[0].c_str(), commandLine.data(), nullptr, nullptr,
                                        ownHandles, CREATE_SUSPENDED, nullptr, nullptr, &startup,
                                        &process);
    if (nul != INVALID_HANDLE_VALUE)
        CloseHandle(nul);
    if (errorOutput)
        CloseHandle(errorWrite);
    if (!started) {
        if (errorOutput)
            CloseHandle(errorRead);
        return std::nullopt;
    }
    const HANDLE job = resumeInJob(process);

    // The handles stay open until the stop can come no more.
    if (stop)
        stop->onRequest([&] { endJob(job, process.hProcess); });
    if (errorOutput) {
        // Read while it runs, so that a full pipe never holds it up; the
        // end comes when the last process holding the pipe has ended.
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(errorRead, buffer, sizeof buffer, &got, nullptr) && got > 0)
            errorOutput->append(buffer, got);
        CloseHandle(errorRead);
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    if (stop)
        stop->onRequest({});
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (job)
        CloseHandle(job);
    return int(code);
}

namespace {

// One argument as the C runtime's parsing of a command line gives it back:
// quoted when it holds a blank or a quote or is empty, a quote inside
// escaped, and the backslashes before a quote doubled.
std::string quotedArgument(const std::string &argument)
{
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos)
        return argument;
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + '"';
}

// The program argv[0] names: a path as it stands, a bare name along PATH
// alone (never from the current directory), with ".exe" when it has none.
std::optional<std::string> programPath(const std::string &name)
{
    if (name.find_first_of("\\/:") != std::string::npos)
        return name;
    if (auto found = findInPath(name))
        return found;
    return findInPath(name + ".exe");
}

// This process's environment block with the variables given set on top of
// it; names match as Windows matches them, without regard to case.
std::string environmentBlockWith(const std::vector<std::pair<std::string, std::string>> &variables)
{
    std::string block;
    if (char *strings = GetEnvironmentStringsA()) {
        for (const char *entry = strings; *entry; entry += std::strlen(entry) + 1) {
            const std::string_view text(entry);
            // Entries such as "=C:=C:\\" start with their "=".
            const std::string_view name = text.substr(0, text.find('=', 1));
            const bool replaced = std::any_of(variables.begin(), variables.end(), [&](const auto &variable) {
                return equalIgnoringCase1252(variable.first, name);
            });
            if (!replaced)
                block.append(text).push_back('\0');
        }
        FreeEnvironmentStringsA(strings);
    }
    for (const auto &[name, value] : variables)
        block.append(name + "=" + value).push_back('\0');
    block.push_back('\0');
    return block;
}

void closeAll(std::initializer_list<HANDLE> handles)
{
    for (const HANDLE handle : handles) {
        if (handle)
            CloseHandle(handle);
    }
}

} // namespace

struct ChildProcess::Handles {
    HANDLE process = nullptr;
    HANDLE job = nullptr;
    HANDLE input = nullptr;
    HANDLE output = nullptr;
    HANDLE error = nullptr;

    std::mutex mutex; // guards what follows
    bool stopped = false;
    bool collected = false;

    ~Handles() { closeAll({process, job, input, output, error}); }
};

ChildProcess::ChildProcess(std::unique_ptr<Handles> handles)
    : m_handles(std::move(handles))
{
}

ChildProcess::~ChildProcess()
{
    stop();
}

std::unique_ptr<ChildProcess> ChildProcess::start(const std::vector<std::string> &argv,
                                                  const std::string &workingDirectory,
                                                  const std::vector<std::pair<std::string, std::string>> &environment)
{
    if (argv.empty())
        return nullptr;
    const auto program = programPath(argv[0]);
    if (!program)
        return nullptr;
    std::string commandLine;
    for (const auto &argument : argv)
        commandLine += (commandLine.empty() ? "" : " ") + quotedArgument(argument);
    std::string block = environmentBlockWith(environment);

    // The program's ends of the pipes are inherited; this side's are not.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE input[2] = {}, output[2] = {}, error[2] = {};
    const bool piped = CreatePipe(&input[0], &input[1], &inherit, 0) && CreatePipe(&output[0], &output[1], &inherit, 0)
                       && CreatePipe(&error[0], &error[1], &inherit, 0)
                       && SetHandleInformation(input[1], HANDLE_FLAG_INHERIT, 0)
                       && SetHandleInformation(output[0], HANDLE_FLAG_INHERIT, 0)
                       && SetHandleInformation(error[0], HANDLE_FLAG_INHERIT, 0);
    if (!piped) {
        closeAll({input[0], input[1], output[0], output[1], error[0], error[1]});
        return nullptr;
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input[0];
    startup.hStdOutput = output[1];
    startup.hStdError = error[1];
    PROCESS_INFORMATION process{};
    // Started suspended, so that it is in its job before it can start anything.
    const BOOL started = CreateProcessA(program->c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        CREATE_SUSPENDED, block.data(),
                                        workingDirectory.empty() ? nullptr : workingDirectory.c_str(), &startup,
                                        &process);
    closeAll({input[0], output[1], error[1]});
    if (!started) {
        closeAll({input[1], output[0], error[0]});
        return nullptr;
    }
    auto handles = std::make_unique<Handles>();
    handles->process = process.hProcess;
    handles->job = resumeInJob(process);
    CloseHandle(process.hThread);
    handles->input = input[1];
    handles->output = output[0];
    handles->error = error[0];
    return std::unique_ptr<ChildProcess>(new ChildProcess(std::move(handles)));
}

// The job ends everything that holds the pipes, so a read never outlasts a
// stop.
std::size_t ChildProcess::read(Stream stream, char *buffer, std::size_t size)
{
    const HANDLE pipe = stream == Stream::Output ? m_handles->output : m_handles->error;
    DWORD got = 0;
    if (!ReadFile(pipe, buffer, DWORD(std::min<std::size_t>(size, 1u << 30)), &got, nullptr))
        return 0;
    return got;
}

bool ChildProcess::write(std::string_view bytes)
{
    return m_handles->input && writeAll(m_handles->input, bytes);
}

void ChildProcess::closeInput()
{
    if (m_handles->input)
        CloseHandle(m_handles->input);
    m_handles->input = nullptr;
}

std::optional<int> ChildProcess::wait()
{
    WaitForSingleObject(m_handles->process, INFINITE);
    DWORD code = 0;
    const bool known = GetExitCodeProcess(m_handles->process, &code);
    const std::lock_guard lock(m_handles->mutex);
    const bool first = !m_handles->collected;
    m_handles->collected = true;
    if (!first || !known || m_handles->stopped)
        return std::nullopt;
    return int(code);
}

void ChildProcess::stop()
{
    const std::lock_guard lock(m_handles->mutex);
    if (m_handles->stopped || m_handles->collected)
        return;
    m_handles->stopped = true;
    endJob(m_handles->job, m_handles->process);
}

namespace {

// The final path of what path leads to, links and junctions followed; empty
// when it cannot be opened.
std::string finalPath(const std::string &path)
{
    const HANDLE handle = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    std::string result(MAX_PATH, '\0');
    DWORD n = GetFinalPathNameByHandleA(handle, result.data(), DWORD(result.size()), FILE_NAME_NORMALIZED);
    if (n >= result.size()) {
        result.resize(n);
        n = GetFinalPathNameByHandleA(handle, result.data(), DWORD(result.size()), FILE_NAME_NORMALIZED);
    }
    CloseHandle(handle);
    result.resize(n < result.size() ? n : 0);
    return result;
}

// forEachVisibleEntry's listing; with linksWithin, an entry that is a link
// or junction is kept only when what it leads to lies in dir or below it.
void listVisibleEntries(const std::string &dir, EntryKind kind, bool linksWithin,
                        const std::function<void(std::string name)> &found)
{
    // Every name, matched by the caller: the system's own pattern matching
    // also tries the short names, so "*.DEF" would list "x.defx" too.
    WIN32_FIND_DATAA entry;
    const HANDLE listing = FindFirstFileExA(inDirectory(dir, "*").c_str(), FindExInfoBasic, &entry,
                                            FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (listing == INVALID_HANDLE_VALUE)
        return;
    constexpr DWORD skipped = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;
    const bool folders = kind == EntryKind::Folder;
    std::string realDir; // made at the first link; empty keeps no link
    bool realDirMade = false;
    do {
        const bool folder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        const std::string_view name = entry.cFileName;
        bool wanted = !(entry.dwFileAttributes & skipped) && folder == folders && name != "." && name != "..";
        if (wanted && linksWithin && (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            if (!realDirMade) {
                realDir = finalPath(dir.empty() ? "." : dir);
                if (!realDir.empty() && realDir.back() != '\\')
                    realDir += '\\';
                realDirMade = true;
            }
            const std::string target = finalPath(inDirectory(dir, entry.cFileName));
            wanted = !realDir.empty() && target.size() > realDir.size()
                     && equalIgnoringCase1252(std::string_view(target).substr(0, realDir.size()), realDir);
        }
        if (wanted)
            found(entry.cFileName);
    } while (FindNextFileA(listing, &entry));
    FindClose(listing);
}

} // namespace

void forEachVisibleEntry(const std::string &dir, EntryKind kind, const std::function<void(std::string name)> &found)
{
    listVisibleEntries(dir, kind, false, found);
}

void forEachVisibleFileWithin(const std::string &dir, const std::function<void(std::string name)> &found)
{
    listVisibleEntries(dir, EntryKind::File, true, found);
}

// The directory is held open, and may not be renamed or deleted meanwhile,
// so the files read are those of the folder listed.
DirectoryReader::DirectoryReader(const std::string &dir)
    : m_dir(dir)
{
    const HANDLE handle = CreateFileA(dir.empty() ? "." : dir.c_str(), FILE_LIST_DIRECTORY,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE)
        m_handle = reinterpret_cast<long long>(handle);
}

DirectoryReader::~DirectoryReader()
{
    if (m_handle != -1)
        CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

std::optional<std::size_t> DirectoryReader::readFileInto(const std::string &name, std::string &buffer) const
{
    if (m_handle == -1)
        return std::nullopt;
    const HANDLE file = CreateFileA(inDirectory(m_dir, name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    // Anything but a disk file (a pipe, a console) could keep a read waiting.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return std::nullopt;
    }
    constexpr std::size_t initialSize = 64 * 1024;
    if (buffer.size() < initialSize)
        buffer.resize(initialSize);
    std::size_t length = 0;
    for (;;) {
        if (length == buffer.size())
            buffer.resize(buffer.size() * 2);
        const DWORD wanted = DWORD(std::min<std::size_t>(buffer.size() - length, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(file, buffer.data() + length, wanted, &got, nullptr)) {
            CloseHandle(file);
            return std::nullopt;
        }
        if (got == 0)
            break;
        length += got;
    }
    CloseHandle(file);
    return length;
}

void (*informationBeep)() = [] { MessageBeep(MB_ICONINFORMATION); };

} // namespace zelkated::platform

// Programs that never end, for the tests of a stop, and whether what they started still runs.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#endif

namespace zelkated::test {

// Children for neverEnding(): one that ends on the polite request, and one
// that ignores it (an ignored signal stays ignored across exec).
inline const char *const SleepsForever = "sleep 1000";
inline const char *const IgnoresThePoliteRequest = "(trap '' TERM; exec sleep 1000)";

// The body of a shell program that writes "parcial" to standard output,
// starts child in the background, records the ids of the child, of itself
// and of its parent (the script's shell) in idsFile, and sleeps for ever.
// idsFile appears whole, once all three run.
inline std::string neverEnding(const std::string &child, const std::string &idsFile)
{
    return "echo parcial\n" + child + " &\necho \"$! $$ $PPID\" > '" + idsFile + ".new'\nmv '" + idsFile + ".new' '"
           + idsFile + "'\nexec sleep 1000\n";
}

// Running, as opposed to gone or ended but not yet reaped by its parent.
inline bool isRunning(long id)
{
#ifdef _WIN32
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(id));
    if (!process)
        return false;
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
#else
    std::ifstream stat("/proc/" + std::to_string(id) + "/stat");
    std::string text;
    if (!std::getline(stat, text))
        return false;
    const auto nameEnd = text.rfind(')');
    return nameEnd != std::string::npos && nameEnd + 2 < text.size() && text[nameEnd + 2] != 'Z';
#endif
}

// The process ids a never-ending program recorded, blank-separated, once
// it has; empty when it has not done so within ten seconds.
inline std::vector<long> recordedIds(const std::string &idsFile)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(idsFile);
        std::vector<long> ids;
        for (long id; in >> id;)
            ids.push_back(id);
        if (!ids.empty())
            return ids;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "nothing recorded in " << idsFile;
    return {};
}

// The ids among these that still run when bound has passed (or none, as
// soon as none does).
inline std::vector<long> stillRunningAfter(const std::vector<long> &ids, std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        std::vector<long> running;
        for (const long id : ids) {
            if (isRunning(id))
                running.push_back(id);
        }
        if (running.empty() || std::chrono::steady_clock::now() >= deadline)
            return running;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Whatever a failed test left running is ended with it.
class EndsWhatIsLeft
{
public:
    explicit EndsWhatIsLeft(std::vector<long> &ids)
        : m_ids(ids)
    {
    }
    ~EndsWhatIsLeft()
    {
        for (const long id : m_ids) {
            if (!isRunning(id))
                continue;
#ifdef _WIN32
            if (const HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, DWORD(id))) {
                TerminateProcess(process, 1);
                CloseHandle(process);
            }
#else
            kill(pid_t(id), SIGKILL);
#endif
        }
    }
    EndsWhatIsLeft(const EndsWhatIsLeft &) = delete;
    EndsWhatIsLeft &operator=(const EndsWhatIsLeft &) = delete;

private:
    std::vector<long> &m_ids;
};

} // namespace zelkated::test

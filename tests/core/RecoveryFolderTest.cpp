// The recovery folder: where it is, how copies are named, written, read back and told from a running process's.
#include "core/RecoveryFolder.h"

#include "support/FileBytes.h"
#include "support/UniqueDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace zelkated;
namespace fs = std::filesystem;

namespace {

// A process of this system that ran under this one's id before it: the id alone cannot tell them apart.
RecoveryOwner endedProcess()
{
    auto owner = thisRecoveryOwner();
    owner.process.started += 1;
    return owner;
}

class RecoveryFolderTest : public ::testing::Test
{
protected:
    fs::path m_scratch = test::makeUniqueDirectory(fs::temp_directory_path(), "zelkated-recovery-");
    RecoveryFolder m_folder{(m_scratch / "state" / "recovery").string()};

    ~RecoveryFolderTest() override { fs::remove_all(m_scratch); }

    std::vector<std::string> fileNames() const
    {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(m_folder.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

} // namespace

TEST(RecoveryFolderPath, FromTheEnvironment)
{
    using Variables = std::map<std::string, std::string>;
    struct Case { PathRules rules; Variables variables; std::string folder; };
    const Case cases[] = {
        {PathRules::posix(), {{"XDG_STATE_HOME", "/s"}, {"HOME", "/h"}}, "/s/zelkated/recovery"},
        {PathRules::posix(), {{"XDG_STATE_HOME", "/s/"}, {"HOME", "/h"}}, "/s/zelkated/recovery"},
        {PathRules::posix(), {{"HOME", "/h"}}, "/h/.local/state/zelkated/recovery"},
        {PathRules::posix(), {{"XDG_STATE_HOME", ""}, {"HOME", "/h"}}, "/h/.local/state/zelkated/recovery"},
        // A relative XDG_STATE_HOME is to be ignored; a relative HOME gives no folder at all.
        {PathRules::posix(), {{"XDG_STATE_HOME", "s"}, {"HOME", "/h/"}}, "/h/.local/state/zelkated/recovery"},
        {PathRules::posix(), {{"HOME", "h"}}, ""},
        {PathRules::posix(), {{"HOME", "/"}}, "/.local/state/zelkated/recovery"},
        {PathRules::posix(), {}, ""},
        {PathRules::windows(), {{"LOCALAPPDATA", "C:\\Users\\u\\AppData\\Local"}, {"HOME", "/h"}},
         "C:\\Users\\u\\AppData\\Local\\ZelkatEd\\recovery"},
        {PathRules::windows(), {{"LOCALAPPDATA", "C:\\L\\"}}, "C:\\L\\ZelkatEd\\recovery"},
        {PathRules::windows(), {{"LOCALAPPDATA", "\\\\server\\share\\u"}}, "\\\\server\\share\\u\\ZelkatEd\\recovery"},
        {PathRules::windows(), {{"LOCALAPPDATA", "Local"}}, ""},
        {PathRules::windows(), {{"XDG_STATE_HOME", "/s"}}, ""},
    };
    for (const auto &c : cases) {
        const auto lookup = [&](const std::string &name) -> std::optional<std::string> {
            const auto found = c.variables.find(name);
            return found == c.variables.end() ? std::nullopt : std::optional(found->second);
        };
        EXPECT_EQ(recoveryFolderPath(c.rules, lookup), c.folder) << c.folder;
    }
}

TEST(RecoveryFileName, NamesHostBootProcessAndDocument)
{
    const RecoveryName name{{0x0123456789abcdefull, 0xfedcba9876543210ull, {4321, 987654321}}, 12};
    const std::string text = "0123456789abcdef-fedcba9876543210-4321-987654321-12.recovery";
    EXPECT_EQ(recoveryFileName(name), text);
    EXPECT_EQ(parseRecoveryFileName(text), name);
    const std::string host = "0123456789abcdef-fedcba9876543210-";
    for (const std::string &other : std::vector<std::string>{text + ".tmp", "4321-987654321-12.recovery", host + "4321-987654321.recovery", host + "4321-9-1-2.recovery",
          host + "-4321-9-12.recovery", host + "a-9-12.recovery", host + "4321--12.recovery", host + "4321-9-12",
          host + "4321-9-+12.recovery", "0123456789abcde-fedcba9876543210-4321-9-12.recovery",
          "0123456789abcdeg-fedcba9876543210-4321-9-12.recovery", ".recovery"})
        EXPECT_FALSE(parseRecoveryFileName(other)) << other;
}

TEST_F(RecoveryFolderTest, WritesReadsReplacesAndRemoves)
{
    const RecoveryName name{thisRecoveryOwner(), 1};
    const RecoveryCopy first{"MODULE A;\r\n", "", "", "\r\n"};
    const RecoveryCopy second{"MODULE B;\n", "/src/b.mod", "b.mod", "\n"};
    ASSERT_TRUE(m_folder.write(name, first));
    EXPECT_EQ(m_folder.read(name), first);
    ASSERT_TRUE(m_folder.write(name, second));
    EXPECT_EQ(m_folder.read(name), second);
    EXPECT_EQ(fileNames(), std::vector<std::string>{recoveryFileName(name)});
    m_folder.remove(name);
    EXPECT_FALSE(m_folder.read(name));
    EXPECT_TRUE(fileNames().empty());
}

TEST_F(RecoveryFolderTest, ADamagedCopyReadsAsNothingAndIsKept)
{
    const RecoveryName name{endedProcess(), 1};
    ASSERT_TRUE(m_folder.write(name, {"MODULE A;\r\n", "/a.mod", "a.mod", "\r\n"}));
    std::string bytes = readFileBytes(m_folder.filePath(name));
    bytes.resize(bytes.size() - 3);
    writeFileBytes(m_folder.filePath(name), bytes);
    EXPECT_FALSE(m_folder.read(name));
    EXPECT_EQ(m_folder.leftovers(), std::vector<RecoveryName>{name});
}

TEST_F(RecoveryFolderTest, LeftoversAreTheEndedProcessesCopiesInOrder)
{
    const auto ended = endedProcess();
    const auto running = thisRecoveryOwner();
    // Written out of order: document 10 sorts after 9 by number, not by name.
    RecoveryOwner first = ended;
    first.process.started = 1;
    for (const RecoveryName name : {RecoveryName{ended, 10}, RecoveryName{running, 1}, RecoveryName{ended, 9},
                                    RecoveryName{first, 3}})
        ASSERT_TRUE(m_folder.write(name, {}));
    writeFileBytes(m_folder.path() + "/notes.txt", "not a copy");
    EXPECT_EQ(m_folder.leftovers(), (std::vector<RecoveryName>{{first, 3}, {ended, 9}, {ended, 10}}));
}

// Process ids count within one machine and namespace: another's copies are
// never judged, whatever its id; a process of an earlier boot has ended,
// whatever runs under its id now.
TEST_F(RecoveryFolderTest, OnlyThisHostsCopiesAreJudged)
{
    RecoveryOwner elsewhere = endedProcess();
    elsewhere.host += 1;
    RecoveryOwner earlierBoot = thisRecoveryOwner();
    earlierBoot.boot += 1;
    for (const RecoveryName name : {RecoveryName{elsewhere, 1}, RecoveryName{earlierBoot, 1}})
        ASSERT_TRUE(m_folder.write(name, {}));
    EXPECT_EQ(m_folder.leftovers(), (std::vector<RecoveryName>{{earlierBoot, 1}}));
    EXPECT_EQ(thisRecoveryOwner(), thisRecoveryOwner());
}

TEST_F(RecoveryFolderTest, ALeftoverIsClaimedOnce)
{
    const RecoveryName left{endedProcess(), 4};
    const RecoveryName mine{thisRecoveryOwner(), 1};
    const RecoveryName other{thisRecoveryOwner(), 2};
    const RecoveryCopy copy{"MODULE A;\r\n", "/a.mod", "a.mod", "\r\n"};
    ASSERT_TRUE(m_folder.write(left, copy));
    EXPECT_TRUE(m_folder.claim(left, mine));
    EXPECT_FALSE(m_folder.claim(left, other));
    EXPECT_EQ(m_folder.read(mine), copy);
    EXPECT_EQ(fileNames(), std::vector<std::string>{recoveryFileName(mine)});
    EXPECT_TRUE(m_folder.leftovers().empty());
}

TEST_F(RecoveryFolderTest, UnfinishedWritesOfEndedProcessesAreRemoved)
{
    const RecoveryName ended{endedProcess(), 1};
    const RecoveryName running{thisRecoveryOwner(), 1};
    ASSERT_TRUE(m_folder.write(running, {}));
    writeFileBytes(m_folder.filePath(ended) + ".tmp", "half");
    writeFileBytes(m_folder.filePath(running) + ".tmp", "half");
    m_folder.removeUnfinishedWrites();
    EXPECT_EQ(fileNames(), (std::vector<std::string>{recoveryFileName(running), recoveryFileName(running) + ".tmp"}));
}

TEST_F(RecoveryFolderTest, NoFolderKeepsNothing)
{
    const RecoveryName name{thisRecoveryOwner(), 1};
    EXPECT_FALSE(RecoveryFolder("").write(name, {}));
    EXPECT_TRUE(RecoveryFolder("").leftovers().empty());
    // A file where a folder should be.
    writeFileBytes((m_scratch / "file").string(), "");
    EXPECT_FALSE(RecoveryFolder((m_scratch / "file" / "recovery").string()).write(name, {}));
}

TEST(ProcessIdentity, TellsARunningProcessFromAnEndedOne)
{
    const auto self = platform::currentProcess();
    EXPECT_TRUE(platform::isRunning(self));
    EXPECT_TRUE(platform::isRunning({self.id, 0}));
    EXPECT_FALSE(platform::isRunning(endedProcess().process));
    EXPECT_FALSE(platform::isRunning({0, 0}));
    EXPECT_FALSE(platform::isRunning({-1, 0}));
}

#ifndef _WIN32
TEST_F(RecoveryFolderTest, FolderAndFilesAreTheUsersAlone)
{
    // Even a umask that lets everyone read new files.
    const mode_t umaskBefore = umask(0);
    const RecoveryName name{thisRecoveryOwner(), 1};
    const bool written = m_folder.write(name, {"secret", "", "", "\n"});
    umask(umaskBefore);
    ASSERT_TRUE(written);
    const auto mode = [](const std::string &path) {
        struct stat st;
        EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
        return st.st_mode & 07777;
    };
    EXPECT_EQ(mode(m_folder.path()), 0700u);
    EXPECT_EQ(mode((m_scratch / "state").string()), 0700u);
    EXPECT_EQ(mode(m_folder.filePath(name)), 0600u);
    // A folder opened up by hand is closed again.
    chmod(m_folder.path().c_str(), 0755);
    ASSERT_TRUE(m_folder.write(name, {}));
    EXPECT_EQ(mode(m_folder.path()), 0700u);
}
#endif

#ifdef __linux__
namespace {

// The folder program run in a process-id namespace of its own (and a user
// namespace, so that no privilege is needed): its standard error, or nullopt
// where the system allows no such namespace.
std::optional<std::string> inAnotherPidNamespace(const std::string &command, const std::string &folder)
{
    const std::vector<std::string> unshare = {"unshare", "--user", "--map-root-user", "--pid", "--fork", "--mount-proc"};
    std::vector<std::string> probe = unshare;
    probe.push_back("true");
    std::string ignored;
    if (platform::runAndWait(probe, platform::StandardInput::Null, nullptr, &ignored) != 0)
        return std::nullopt;
    std::vector<std::string> run = unshare;
    run.insert(run.end(), {ZELKATED_RECOVERY_FOLDER_PROGRAM, command, folder});
    std::string output;
    EXPECT_EQ(platform::runAndWait(run, platform::StandardInput::Null, nullptr, &output), 0) << output;
    return output;
}

} // namespace

// A process of another namespace sees ids that mean other processes here,
// and the other way round: neither takes the other's copies, ended or not.
TEST_F(RecoveryFolderTest, CopiesOfAnotherPidNamespaceAreNeverLeftovers)
{
    const RecoveryName running{thisRecoveryOwner(), 1};
    ASSERT_TRUE(m_folder.write(running, {}));
    const auto theirs = inAnotherPidNamespace("write", m_folder.path());
    if (!theirs)
        GTEST_SKIP() << "no process-id namespace may be made here";
    const auto theirName = parseRecoveryFileName(theirs->substr(0, theirs->find('\n')));
    ASSERT_TRUE(theirName) << *theirs;
    EXPECT_NE(theirName->owner.host, running.owner.host);
    EXPECT_EQ(fileNames().size(), 2u);
    // Their writer has ended, but only its own namespace may judge it.
    EXPECT_TRUE(m_folder.leftovers().empty());
    // Nor does a process there take this running one's copy. (A namespace
    // made after the first has ended may be told from it by nothing, and
    // judge its copy: its processes have all ended.)
    const auto listed = inAnotherPidNamespace("list", m_folder.path());
    ASSERT_TRUE(listed && listed->starts_with("leftovers ")) << listed.value_or("");
    EXPECT_EQ(listed->find(recoveryFileName(running)), std::string::npos) << *listed;
    const RecoveryName ended{endedProcess(), 2};
    ASSERT_TRUE(m_folder.write(ended, {}));
    EXPECT_EQ(m_folder.leftovers(), std::vector<RecoveryName>{ended});
}
#endif

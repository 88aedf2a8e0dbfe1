// One real gdb session on a two-module gm2 program, run through a process session as the debugger window runs it.
#include "GdbPrograms.h"
#include "GdbScenario.h"
#include "LiveGdb.h"
#include "core/platform/Platform.h"
#include "support/UniqueDirectory.h"

#include <gtest/gtest.h>

using namespace zelkated;
using namespace zelkated::test;

// Builds the test programs in a fresh temporary folder, starts gdb on Principal and plays the
// scenario on it. Lines read from gdb go to the player, whose commands return to the same gdb,
// until no further line comes before the deadline. The outcome is checked once that gdb object is
// gone.
TEST(GdbSession, RealGdbOnATwoModuleProgram)
{
    if (!platform::findInPath("gm2") || !platform::findInPath("gdb"))
        GTEST_SKIP() << "gm2 or gdb is not installed";
    const auto root = makeUniqueDirectory(std::filesystem::temp_directory_path(), "zelkated-gdb-");
    const std::string folder = root.string();
    ASSERT_TRUE(buildGdbPrograms(ZELKATED_TEST_DATA "/gdb/pim", folder));

    GdbOutcome outcome;
    {
        LiveGdb gdb(gdbCommandLine(folder + "/Principal"), folder);
        ASSERT_TRUE(gdb.started());
        GdbPlayer player(principalScenario(folder), [&](const std::string &command) { gdb.send(command); });
        player.start();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (const auto line = gdb.line(deadline))
            player.line(*line);
        EXPECT_FALSE(gdb.isRunning()) << "gdb still runs after the program's end";
        // Copied out because the player ends with this block.
        outcome = player.outcome;
    }
    // A failed ASSERT in there returns from that function alone, so the folder is still removed
    // below.
    expectPrincipalSession(outcome, folder);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

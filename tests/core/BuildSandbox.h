// A scratch folder for tests that really build: the process's current directory and display restored afterwards.
#pragma once

#include "core/platform/Platform.h"
#include "support/SavedVariables.h"
#include "support/UniqueDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace zelkated::test {

// The builds move the current directory for good and a run would open a
// terminal window when there is a display: both are undone when the test ends.
class BuildSandbox : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedCwd = std::filesystem::current_path();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY"})
            platform::unsetEnvironmentVariable(name);
        m_root = makeUniqueDirectory(std::filesystem::temp_directory_path(), "zelkated-build-");
    }

    void TearDown() override
    {
        std::filesystem::current_path(m_savedCwd);
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    std::filesystem::path m_root;

private:
    std::filesystem::path m_savedCwd;
    SavedVariables m_savedDisplay{"DISPLAY", "WAYLAND_DISPLAY"};
};

} // namespace zelkated::test

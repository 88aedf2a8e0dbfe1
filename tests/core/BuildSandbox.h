// A scratch folder for tests that really build: the process's current directory and display restored afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace zelkated::test {

// The builds move the current directory for good and a run would open a
// terminal window when there is a display: both are undone when the test ends.
class BuildSandbox : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedCwd = std::filesystem::current_path();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
            if (const char *value = std::getenv(name))
                m_savedDisplay[name] = value;
            unsetenv(name);
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "zelkated-build-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = std::filesystem::canonical(pattern);
    }

    void TearDown() override
    {
        std::filesystem::current_path(m_savedCwd);
        for (const auto &[name, value] : m_savedDisplay)
            setenv(name.c_str(), value.c_str(), 1);
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    std::filesystem::path m_root;

private:
    std::filesystem::path m_savedCwd;
    std::map<std::string, std::string> m_savedDisplay;
};

} // namespace zelkated::test

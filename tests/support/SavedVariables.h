// Environment variables a test changes, put back as they were when it ends.
#pragma once

#include "core/platform/Platform.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Set, empty or unset, each variable is restored to what it was when this
// was made.
class SavedVariables
{
public:
    explicit SavedVariables(std::initializer_list<const char *> names)
    {
        for (const char *name : names)
            m_saved.emplace_back(name, zelkated::platform::environmentVariable(name));
    }
    ~SavedVariables()
    {
        for (const auto &[name, value] : m_saved) {
            if (value)
                zelkated::platform::setEnvironmentVariable(name, *value);
            else
                zelkated::platform::unsetEnvironmentVariable(name);
        }
    }
    SavedVariables(const SavedVariables &) = delete;
    SavedVariables &operator=(const SavedVariables &) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

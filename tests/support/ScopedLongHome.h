#pragma once

#include "support/ScopedTemporaryHome.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace qvf::test
{
/** A home folder of the given length inside a temporary tree, the per-user data folder inside it
    (".local/share"), as HOME and XDG_DATA_HOME point for the object's lifetime: every path the
    program quotes lies under it. The tree is deleted afterwards. */
class ScopedLongHome
{
public:
    explicit ScopedLongHome (int length)
    {
        auto path = temporary.getRoot().getFullPathName();

        // Folder names of at most 200 characters, within what a file system takes, the last one
        // never empty.
        while (path.length() < length)
        {
            const auto room = length - path.length() - 1;
            const auto name = room - 200 == 1 ? 199 : juce::jmin (200, room);
            path << "/" << juce::String::repeatedString ("h", name);
        }

        home = juce::File (path);
        home.createDirectory();
        homeVariable.emplace ("HOME", home.getFullPathName());
        dataHomeVariable.emplace ("XDG_DATA_HOME", getDataHome().getFullPathName());
    }

    const juce::File& getHome() const noexcept { return home; }
    juce::File getDataHome() const { return home.getChildFile (".local/share"); }

private:
    ScopedTemporaryHome temporary;
    juce::File home;
    std::optional<ScopedEnvironmentVariable> homeVariable, dataHomeVariable;

    JUCE_DECLARE_NON_COPYABLE (ScopedLongHome)
};
} // namespace qvf::test

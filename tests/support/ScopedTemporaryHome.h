#pragma once

#include "qvf_core/ProductIdentity.h"
#include "qvf_core/SystemErrorBuffer.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace qvf::test
{
/** Sets one environment variable (or unsets it, given no value) for its lifetime and then
    restores the previous state. */
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable (const char* variableName, const std::optional<juce::String>& value)
        : name (variableName)
    {
        if (const char* old = std::getenv (variableName))
            previous = std::string (old);

        apply (value.has_value() ? std::optional<std::string> (value->toStdString()) : std::nullopt);
    }

    ~ScopedEnvironmentVariable() { apply (previous); }

private:
    void apply (const std::optional<std::string>& value)
    {
        if (value.has_value())
            ::setenv (name.c_str(), value->c_str(), 1);
        else
            ::unsetenv (name.c_str());
    }

    std::string name;
    std::optional<std::string> previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedEnvironmentVariable)
};

/** A fresh, empty temporary folder tree that stands in for the user's home: HOME points to
    getHome() and XDG_DATA_HOME to getDataHome() (both created) for the fixture's lifetime; the
    previous values are restored and the tree deleted afterwards. The per-user data folder is
    then getDataFolder().

    Objects that look at the home folder only once (the error buffer, the activity log) must be
    re-created inside the fixture to see it: call deleteInstance() on them first. An error buffer
    that writes into this home's log goes with the home, however it was made.
*/
class ScopedTemporaryHome
{
public:
    ScopedTemporaryHome()
        : root (makeRoot()),
          home (root.getChildFile ("home")),
          dataHome (root.getChildFile ("data")),
          homeVariable ("HOME", home.getFullPathName()),
          dataHomeVariable ("XDG_DATA_HOME", dataHome.getFullPathName())
    {
        home.createDirectory();
        dataHome.createDirectory();
    }

    ~ScopedTemporaryHome()
    {
        forgetErrorLogInside (root);

        // Tests may have taken write permission away; give it back so the tree can go.
        restorePermissions (root);
        root.deleteRecursively();
    }

    const juce::File& getRoot() const noexcept { return root; }
    const juce::File& getHome() const noexcept { return home; }
    const juce::File& getDataHome() const noexcept { return dataHome; }

    /** The per-user data folder of the product installed now: getDataHome()/<maker>/<product>. */
    juce::File getDataFolder() const
    {
        const auto& identity = getProductIdentity();
        return dataHome.getChildFile (identity.makerTradingName).getChildFile (identity.name);
    }

private:
    static juce::File makeRoot()
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("qvf-test-XXXXXX")
                           .getFullPathName()
                           .toStdString();

        if (::mkdtemp (pattern.data()) == nullptr)
            return {};

        return juce::File (juce::String (pattern));
    }

    /** The error buffer decides on its log once, as it is made, and any look at the pending errors
        makes it afresh after a test let it go: one made while this home stood with a log in it
        would write there for the rest of the process, and a later test, which expects the log off
        unless it switched it on, would find it on. */
    static void forgetErrorLogInside (const juce::File& folder)
    {
        if (const auto* buffer = SystemErrorBuffer::getInstanceWithoutCreating();
            buffer != nullptr && buffer->getErrorLogFile().isNotEmpty() && juce::File (buffer->getErrorLogFile()).isAChildOf (folder))
            SystemErrorBuffer::deleteInstance();
    }

    static void restorePermissions (const juce::File& folder)
    {
        // Never through a link: a test's preset pack may link back to its own folder.
        if (! folder.isDirectory() || folder.isSymbolicLink())
            return;

        ::chmod (folder.getFullPathName().toRawUTF8(), 0700);

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findDirectories))
            restorePermissions (entry.getFile());
    }

    juce::File root, home, dataHome;
    ScopedEnvironmentVariable homeVariable, dataHomeVariable;

    JUCE_DECLARE_NON_COPYABLE (ScopedTemporaryHome)
};
} // namespace qvf::test

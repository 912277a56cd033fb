/*
 * Checks how a library location's template expands. Placeholders become the user or shared data
 * folder, and the user library placeholder follows the library directory setting of a registered
 * settings object when one exists. Each test sets up its settings through registerSettings inside
 * a temporary home and removes them again, so no registration outlives the case that made it.
 */
#include "qvf_plugin/presets/LibraryLocation.h"

#include "qvf_core/PlatformFolders.h"
#include "qvf_plugin/store/GlobalConfig.h"

#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

#include <optional>

namespace qvf
{
namespace
{
/** A temporary home with, optionally, one settings object registered in the process-wide list. */
class LibraryLocationTest : public ::testing::Test
{
protected:
    // Builds a settings object over storeRoot and registers it for as long as entry lives. A given
    // directory is written into its config tree after registration, and nullopt leaves the
    // property absent.
    void registerSettings (const std::optional<juce::String>& libraryDirectory)
    {
        settings = std::make_unique<GlobalConfig> (ValueTreeLocation ("/config", storeRoot));
        entry = std::make_unique<GlobalConfigList::ScopedEntry> (*settings);

        if (libraryDirectory.has_value())
            settings->getConfigTree().setProperty (LibraryLocation::libraryDirectorySetting, *libraryDirectory, nullptr);
    }

    // The registration is dropped before the settings object it names, so the list never points at
    // a destroyed object. The setting test also calls this between its cases.
    void TearDown() override
    {
        entry.reset();
        settings.reset();
    }

    static juce::String expand (const juce::String& text) { return LibraryLocation (text).expand(); }

    test::ScopedTemporaryHome home;
    juce::ValueTree storeRoot { "store" };
    std::unique_ptr<GlobalConfig> settings;
    std::unique_ptr<GlobalConfigList::ScopedEntry> entry;
    // Members initialise in declaration order, so these are read after home exists and name the
    // temporary home's folders.
    const juce::String userData = getUserDataFolder().getFullPathName();
    const juce::String shared = getSharedDataFolder().getFullPathName();
};

TEST_F (LibraryLocationTest, placeholdersExpandToTheDataFolders)
{
    registerSettings (std::nullopt);

    struct Case
    {
        const char* text;
        juce::String expected;
    };

    // "$CONFIG_DIR:$CONFIG_DIR" shows that every occurrence is replaced. Lowercase or unknown
    // placeholder names stay as written. With no setting, "$USER_LIBRARY_DIR" becomes userData +
    // "/Library".
    for (const auto& c : { Case { "$USER_LIBRARY_DIR/Presets/main", userData + "/Library/Presets/main" },
                           Case { "$FACTORY_LIBRARY_DIR/Presets/main", shared + "/Library/Presets/main" },
                           Case { "$CONFIG_DIR", userData },
                           Case { "$FACTORY_DIR/x", shared + "/x" },
                           Case { "$CONFIG_DIR:$CONFIG_DIR", userData + ":" + userData },
                           Case { "$config_dir/$USER_LIBRARY", "$config_dir/$USER_LIBRARY" },
                           Case { "/plain/path", "/plain/path" } })
        EXPECT_EQ (expand (c.text), c.expected) << c.text;
}

TEST_F (LibraryLocationTest, theLibraryDirectorySettingMovesTheUserLibrary)
{
    struct Case
    {
        std::optional<juce::String> setting;
        juce::String expected;
    };

    // A set directory replaces userData/Library, and a placeholder inside the setting is expanded
    // too, as in "$CONFIG_DIR/Elsewhere". An empty string gives the same result as no setting.
    for (const auto& c : { Case { juce::String ("/srv/presets"), "/srv/presets/Presets/main" },
                           Case { juce::String ("$CONFIG_DIR/Elsewhere"), userData + "/Elsewhere/Presets/main" },
                           Case { juce::String(), userData + "/Library/Presets/main" },
                           Case { std::nullopt, userData + "/Library/Presets/main" } })
    {
        registerSettings (c.setting);
        EXPECT_EQ (expand ("$USER_LIBRARY_DIR/Presets/main"), c.expected) << c.setting.value_or ("(none)");
        // Clears this case's registration so the next case registers fresh settings. The fixture's
        // own TearDown after the test then resets pointers that are already empty.
        TearDown();
    }
}

TEST_F (LibraryLocationTest, withoutAnySettingsTheDefaultUserLibraryIsUsed)
{
    // With nothing registered, the instance and the static default both give userData/Library.
    EXPECT_EQ (LibraryLocation ("x").getUserLibraryDirectory(), userData + "/Library");
    EXPECT_EQ (LibraryLocation::getDefaultUserLibraryDirectory(), userData + "/Library");
}

TEST_F (LibraryLocationTest, anAssignedLocationTakesTheTemplateAndOutlivesTheOneItCameFrom)
{
    registerSettings (juce::String ("/elsewhere/library"));
    // Assignment replaces the old template. Expansion reads the registered setting when it is
    // called, so after source is gone "$USER_LIBRARY_DIR/Samples" still becomes
    // "/elsewhere/library/Samples".
    LibraryLocation kept ("$CONFIG_DIR/old");

    {
        const LibraryLocation source ("$USER_LIBRARY_DIR/Samples");
        kept = source;
        EXPECT_EQ (kept.getTemplate(), source.getTemplate());
    }

    EXPECT_EQ (kept.expand(), "/elsewhere/library/Samples");
}
} // namespace
} // namespace qvf

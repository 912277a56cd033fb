#include "qvf_plugin/presets/LibraryLocation.h"

#include "qvf_core/PlatformFolders.h"

namespace qvf
{
namespace
{
// Replaces every occurrence of the placeholder in text by what folder() gives. A folder is worked
// out only for a placeholder the text holds: each costs path building and a look at the disk.
template <typename Folder>
juce::String replacePlaceholder (const juce::String& text, const char* placeholder, Folder&& folder)
{
    return text.contains (placeholder) ? text.replace (placeholder, folder()) : text;
}
} // namespace

LibraryLocation::LibraryLocation (const juce::String& text)
    : locationTemplate (text)
{
}

LibraryLocation& LibraryLocation::operator= (const LibraryLocation& other)
{
    locationTemplate = other.locationTemplate;
    return *this;
}

juce::String LibraryLocation::expand() const
{
    auto text = replacePlaceholder (locationTemplate, "$USER_LIBRARY_DIR", [this]
                                    { return getUserLibraryDirectory(); });
    text = replacePlaceholder (text, "$CONFIG_DIR", []
                               { return getUserDataFolderPath().getFullPathName(); });
    text = replacePlaceholder (text, "$FACTORY_DIR", []
                               { return getSharedDataFolder().getFullPathName(); });
    return replacePlaceholder (text, "$FACTORY_LIBRARY_DIR",
                               []
                               { return getSharedDataFolder().getChildFile (libraryFolderName).getFullPathName(); });
}

juce::String LibraryLocation::getUserLibraryDirectory() const
{
    const auto setting = configs->getSetting (libraryDirectorySetting).toString();
    return setting.isNotEmpty() ? setting : getDefaultUserLibraryDirectory();
}

juce::String LibraryLocation::getDefaultUserLibraryDirectory()
{
    // A root made there creates its missing parents (LibraryRootLocation).
    return getUserDataFolderPath().getChildFile (libraryFolderName).getFullPathName();
}
} // namespace qvf

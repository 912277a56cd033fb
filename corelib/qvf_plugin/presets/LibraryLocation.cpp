#include "qvf_plugin/presets/LibraryLocation.h"

#include "qvf_core/PlatformFolders.h"

namespace qvf
{
namespace
{
constexpr const char* libraryFolderName = "Library";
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
    const auto sharedFolder = getSharedDataFolder();

    return locationTemplate.replace ("$USER_LIBRARY_DIR", getUserLibraryDirectory())
        .replace ("$CONFIG_DIR", getUserDataFolder().getFullPathName())
        .replace ("$FACTORY_DIR", sharedFolder.getFullPathName())
        .replace ("$FACTORY_LIBRARY_DIR", sharedFolder.getChildFile (libraryFolderName).getFullPathName());
}

juce::String LibraryLocation::getUserLibraryDirectory() const
{
    const auto setting = configs->getSetting (libraryDirectorySetting).toString();
    return setting.isNotEmpty() ? setting : getDefaultUserLibraryDirectory();
}

juce::String LibraryLocation::getDefaultUserLibraryDirectory()
{
    return getUserDataFolder().getChildFile (libraryFolderName).getFullPathName();
}
} // namespace qvf

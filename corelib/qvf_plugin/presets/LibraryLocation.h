#pragma once

#include "qvf_plugin/store/GlobalConfigList.h"

namespace qvf
{
/** A folder location written as a template with placeholders, such as
    "$USER_LIBRARY_DIR/Presets/main". expand() replaces, in this order, every occurrence of:

    1. "$USER_LIBRARY_DIR" by getUserLibraryDirectory();
    2. "$CONFIG_DIR" by the per-user data folder;
    3. "$FACTORY_DIR" by the machine-wide data folder;
    4. "$FACTORY_LIBRARY_DIR" by the child "Library" of the machine-wide data folder.

    The user library folder goes first, so a "library_directory" setting may itself use the
    later placeholders. Full paths carry no trailing separator.

    Holds a reference on the process-wide settings list for its lifetime. Message thread only.
*/
class LibraryLocation
{
public:
    explicit LibraryLocation (const juce::String& locationTemplate);

    /** Takes the other location's template; each location keeps its own reference on the
        settings list. */
    LibraryLocation& operator= (const LibraryLocation& other);

    const juce::String& getTemplate() const noexcept { return locationTemplate; }

    juce::String expand() const;

    /** The setting "library_directory" of the first settings object; when it is empty, missing,
        or no settings object exists, getDefaultUserLibraryDirectory(). */
    juce::String getUserLibraryDirectory() const;

    /** The child "Library" of the per-user data folder. */
    static juce::String getDefaultUserLibraryDirectory();

    /** The name of the library folder in the per-user and in the machine-wide data folder. */
    static constexpr const char* libraryFolderName = "Library";

    /** The setting that moves the user library. Persisted in the settings file. */
    static constexpr const char* libraryDirectorySetting = "library_directory";

private:
    juce::String locationTemplate;
    juce::SharedResourcePointer<GlobalConfigList> configs;

    LibraryLocation (const LibraryLocation&) = delete;
};
} // namespace qvf

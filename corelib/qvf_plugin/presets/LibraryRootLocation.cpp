#include "qvf_plugin/presets/LibraryRootLocation.h"

#include "qvf_core/LogMessage.h"

namespace qvf
{
LibraryRootLocation::LibraryRootLocation (LibraryFile::Ptr rootNode, int rootFlags)
    : root (std::move (rootNode)),
      flags (rootFlags)
{
    jassert (root != nullptr); // a root location always has a root

    if (root->exists())
        return;

    const auto made = (flags & createWhenMissing) != 0;

    if (made)
        root->createFolder(); // a failure shows as the missing root below

    if (! made || ! root->exists())
    {
        // A root this program makes but could not is an error the user must see. One it only
        // reads, such as a factory library not installed (yet), is normal: logged, not shown.
        const auto level = made ? LogLevel::error : LogLevel::info;

        // The path goes in as the detail, so a "%s" inside a path is shown as it is.
        QVF_LOG_MESSAGE (level, juce::String (missingRootMessage) + "%s", quotedPath (root->getDescription()));
    }
}
} // namespace qvf

#include "qvf_plugin/presets/LibraryRootLocation.h"

#include "qvf_core/LogMessage.h"

namespace qvf
{
LibraryRootLocation::LibraryRootLocation (LibraryFile::Ptr rootNode, int rootFlags)
    : root (std::move (rootNode)),
      flags (rootFlags)
{
    jassert (root != nullptr); // a root location always has a root

    if ((flags & createWhenMissing) != 0)
        root->createFolder(); // a failure shows as the missing root below

    if (! root->exists())
    {
        // The path goes in as the detail, so a "%s" inside a path is shown as it is.
        QVF_LOG_MESSAGE (LogLevel::error, juce::String (missingRootMessage) + "%s", root->getDescription());
    }
}
} // namespace qvf

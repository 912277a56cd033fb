/*
 * Bounds the folders one walk lists. Depth is measured by climbing parents, and a listing must
 * pass the depth test before it is counted. A refusal by either bound sets a flag, so a walk
 * writes at most one log line.
 */
#include "qvf_plugin/presets/LibraryWalkLimit.h"

#include "qvf_core/LogMessage.h"

namespace qvf
{
LibraryWalkLimit::LibraryWalkLimit (const juce::String& name)
    : walkName (name)
{
}

bool LibraryWalkLimit::mayList (const LibraryFile& folder)
{
    if (! mayEnter (folder))
        return false;

    // The count grows only when listing is allowed, so exactly maximumListings folders are listed
    // before the first refusal.
    if (listings >= maximumListings)
    {
        refuse();
        return false;
    }

    ++listings;
    return true;
}

bool LibraryWalkLimit::mayEnter (const LibraryFile& folder)
{
    if (isWithinDepth (folder))
        return true;

    refuse();
    return false;
}

bool LibraryWalkLimit::isWithinDepth (const LibraryFile& folder)
{
    return depthOf (folder) <= maximumDepth;
}

int LibraryWalkLimit::depthOf (const LibraryFile& node)
{
    int depth = 0;

    for (auto parent = node.getParent(); parent != nullptr; parent = parent->getParent())
        ++depth;

    return depth;
}

void LibraryWalkLimit::refuse()
{
    // Once per walk: a menu cut at a thousand places is one fact, not a thousand lines.
    if (! cut)
        QVF_LOG_MESSAGE (LogLevel::info, cutMessage, walkName);

    cut = true;
}
} // namespace qvf

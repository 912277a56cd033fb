#pragma once

#include "qvf_plugin/presets/LibraryFile.h"

namespace qvf
{
/** The bounds of one walk over a preset library (the preset menu, a step of next or previous,
    the opening of a folder of the manager's tree, a folder selection there). The library lists
    no link that leads back to a folder on the way, so no walk goes round in circles; these bounds
    stop what is left, such as a pack whose links lead to the same folders over and over, or
    folders nested deeper than anyone sorts presets.

    A walk asks before it lists a folder; past the bounds the folder counts as empty, and the
    first refusal of the walk is logged. Made by the walk for its own duration. Message thread only.
*/
class LibraryWalkLimit
{
public:
    /** Folders deeper than this below the library's invisible top are not listed (a root is at
        depth 1). */
    static constexpr int maximumDepth = 16;

    /** One walk lists at most this many folders. */
    static constexpr int maximumListings = 1000;

    static constexpr const char* cutMessage = "The preset library is nested too deeply or holds too many folders: %s shows only part of it.";

    /** The walk's name goes into the log line, e.g. "the preset menu". */
    explicit LibraryWalkLimit (const juce::String& walkName);

    /** Whether the walk may list the folder; counts one listing when it may. */
    bool mayList (const LibraryFile& folder);

    /** Whether the walk may go into the folder: its depth lies within the bound. Counts nothing. */
    bool mayEnter (const LibraryFile& folder);

    /** Whether a folder's depth lies within the bound, for a question asked outside any walk:
        counts and logs nothing. */
    static bool isWithinDepth (const LibraryFile& folder);

    /** The number of ancestors of the node: 0 for the library's top, 1 for a root. */
    static int depthOf (const LibraryFile& node);

private:
    void refuse();

    juce::String walkName;
    int listings = 0;
    bool cut = false;
};
} // namespace qvf

#pragma once

#include "qvf_plugin/presets/LibraryFile.h"
#include "qvf_plugin/presets/LibraryWalkLimit.h"

namespace qvf
{
/** The walk of next and previous through a preset library in menu order. The entries of a folder
    are its sub-folders followed by its preset files (sorted); the entries of the super root are the
    roots; the presets come in the depth-first order of these entries, which is the order of the
    file items in the preset menu.

    Each step lists every folder it looks into at most once. The listing of the folder the walk
    looked at last is kept for the next step, so that stepping inside one folder lists that folder
    once; forget drops it, and the owner calls forget whenever the library may have changed.
    Each step keeps within the bounds of LibraryWalkLimit: a folder past them counts as empty.

    Owned by the configuration target. Message thread only.
*/
class PresetWalk
{
public:
    explicit PresetWalk (const juce::String& extension);

    /** The preset after the file, climbing out of folders that end, wrapping from the last preset
        of the library to the first. With no file, or one that is gone from its folder, the first
        preset of the library. Null when the library holds no preset. */
    LibraryFile::Ptr findNext (const LibraryFile::Ptr& file, const LibraryFile::Ptr& library);

    /** The preset before the file; null before the first preset of the library. With no file, the
        last preset of the library (the one findNext reaches last). */
    LibraryFile::Ptr findPrevious (const LibraryFile::Ptr& file, const LibraryFile::Ptr& library);

    /** Drops the kept listing: the next step lists every folder afresh. */
    void forget();

    /** Appends a folder's entries in walk order to out; nothing for a file or a missing folder. */
    static void listEntries (const LibraryFile::Ptr& node, const juce::String& extension, LibraryFile::List& out);

private:
    /** A folder's entries, and whether they were listed during the step under way. */
    struct Listing
    {
        LibraryFile::Ptr folder;
        LibraryFile::List entries;
        bool listedThisStep = false;
    };

    void beginStep();
    void endStep();

    /** The folder's entries, listed once per step. A listing kept from an earlier step is used only
        where the caller says it will do. */
    Listing& listingOf (const LibraryFile::Ptr& folder, bool keptListingWillDo);
    LibraryFile::Ptr siblingOf (const LibraryFile::Ptr& node, int step);
    LibraryFile::Ptr walkForwardFrom (LibraryFile::Ptr node);
    LibraryFile::Ptr findLastPreset (const LibraryFile::Ptr& node);

    juce::String extension;
    // Between steps: the listing of the folder the walk looked at last. During a step: every
    // listing the step made, and that kept one.
    juce::OwnedArray<Listing> listings;
    LibraryFile::Ptr lastFolder;
    LibraryWalkLimit limit { walkName };

    static constexpr const char* walkName = "next and previous";

    JUCE_DECLARE_NON_COPYABLE (PresetWalk)
};
} // namespace qvf

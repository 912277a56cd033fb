#pragma once

#include <juce_core/juce_core.h>

namespace qvf
{
/** The files of a folder whose names match a wildcard, as juce::File::findChildFiles lists them
    (regular files and links to them, hidden ones left out, not recursive, in the system's order),
    remembered per folder and wildcard while the folder's stamp (modification time and inode)
    stays. Adding, removing or renaming an entry gives a folder a new stamp; a folder changed in
    the last seconds, whose stamp cannot yet stand for one set of entries (FileStamp::isSettled),
    is listed afresh at every call. So instances made one after another, each looking through its
    library roots for its default preset, list an unchanged library once, and a preset saved a
    moment ago is always found.

    The listings kept hold at most maxBytesKept bytes of paths together, and at most maxFolders of
    them; the one used least recently goes first to make room, and a listing larger than the whole
    budget is not kept at all.

    Any thread: one lock guards the listings, and no folder is read while it is held. */
class FolderListingCache
{
public:
    static constexpr int maxFolders = 32;
    static constexpr std::size_t maxBytesKept = 256 * 1024;

    /** The folder's matching files; none when it is not a folder (a missing path, a file). */
    static juce::Array<juce::File> findFiles (const juce::File& folder, const juce::String& wildcard);
};
} // namespace qvf

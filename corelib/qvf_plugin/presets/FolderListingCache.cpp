#include "qvf_plugin/presets/FolderListingCache.h"

#include "qvf_core/PlatformFolders.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace qvf
{
namespace
{
struct Listing
{
    juce::File folder;
    juce::String wildcard;
    FileStamp stamp;
    juce::Array<juce::File> files;
    std::size_t bytes; // what the files' paths take, as the budget counts it
};

/** The listings kept, the one used last at the front, and the bytes they take together. */
struct Listings
{
    std::mutex lock;
    std::vector<Listing> entries;
    std::size_t bytes = 0;

    void erase (std::vector<Listing>::iterator entry)
    {
        bytes -= entry->bytes;
        entries.erase (entry);
    }
};

std::size_t bytesOf (const juce::Array<juce::File>& files)
{
    std::size_t bytes = 0;

    for (const auto& file : files)
        bytes += sizeof (juce::File) + file.getFullPathName().getNumBytesAsUTF8();

    return bytes;
}

Listings& listings()
{
    static Listings shared;
    return shared;
}
} // namespace

juce::Array<juce::File> FolderListingCache::findFiles (const juce::File& folder, const juce::String& wildcard)
{
    // Taken before listing: an entry added while the folder is read shows as a new stamp later.
    const auto stamp = getFileStamp (folder);

    if (! stamp.isFolder())
        return {};

    auto& kept = listings();

    {
        const std::lock_guard<std::mutex> hold (kept.lock);

        for (auto entry = kept.entries.begin(); entry != kept.entries.end(); ++entry)
        {
            if (entry->folder != folder || entry->wildcard != wildcard)
                continue;

            if (entry->stamp != stamp)
            {
                kept.erase (entry);
                break;
            }

            std::rotate (kept.entries.begin(), entry, entry + 1);
            return kept.entries.front().files;
        }
    }

    auto files = folder.findChildFiles (juce::File::findFiles, false, wildcard);
    const auto bytes = bytesOf (files);

    if (! stamp.isSettled() || bytes > maxBytesKept)
        return files;

    const std::lock_guard<std::mutex> hold (kept.lock);

    for (const auto& entry : kept.entries)
        if (entry.folder == folder && entry.wildcard == wildcard)
            return files; // another thread kept it meanwhile

    while (! kept.entries.empty() && ((int) kept.entries.size() >= maxFolders || kept.bytes + bytes > maxBytesKept))
        kept.erase (kept.entries.end() - 1);

    kept.entries.insert (kept.entries.begin(), Listing { folder, wildcard, stamp, files, bytes });
    kept.bytes += bytes;
    return files;
}
} // namespace qvf

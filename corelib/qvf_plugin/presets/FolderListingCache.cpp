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
};

/** The listings kept, the one used last at the front. */
struct Listings
{
    std::mutex lock;
    std::vector<Listing> entries;
};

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
                kept.entries.erase (entry);
                break;
            }

            std::rotate (kept.entries.begin(), entry, entry + 1);
            return kept.entries.front().files;
        }
    }

    auto files = folder.findChildFiles (juce::File::findFiles, false, wildcard);

    if (! stamp.isSettled() || files.size() > maxFilesKept)
        return files;

    const std::lock_guard<std::mutex> hold (kept.lock);

    for (const auto& entry : kept.entries)
        if (entry.folder == folder && entry.wildcard == wildcard)
            return files; // another thread kept it meanwhile

    if ((int) kept.entries.size() >= maxFolders)
        kept.entries.pop_back();

    kept.entries.insert (kept.entries.begin(), Listing { folder, wildcard, stamp, files });
    return files;
}
} // namespace qvf

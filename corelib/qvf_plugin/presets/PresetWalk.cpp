#include "qvf_plugin/presets/PresetWalk.h"

namespace qvf
{
namespace
{
/** Folders and roots hold entries; a root whose folder is missing is an empty one, never a preset. */
bool holdsEntries (const LibraryFile& node)
{
    return node.isFolder() || node.isTopLevel();
}

int indexOf (const LibraryFile::List& entries, const LibraryFile::Ptr& node)
{
    for (int i = 0; i < entries.size(); ++i)
        if (entries.getObjectPointerUnchecked (i)->isSameAs (node))
            return i;

    return -1;
}
} // namespace

PresetWalk::PresetWalk (const juce::String& extensionToList)
    : extension (extensionToList)
{
}

void PresetWalk::listEntries (const LibraryFile::Ptr& node, const juce::String& ext, LibraryFile::List& out)
{
    if (node == nullptr || ! node->isFolder())
        return;

    node->getSubFolders (out);
    node->getFiles (out, ext);
}

void PresetWalk::forget()
{
    listings.clear();
    lastFolder = nullptr;
}

void PresetWalk::beginStep()
{
    jassert (listings.size() <= 1); // between steps only the kept listing remains

    for (auto* listing : listings)
        listing->listedThisStep = false;

    limit = LibraryWalkLimit (walkName);
}

void PresetWalk::endStep()
{
    for (int i = listings.size(); --i >= 0;)
        if (lastFolder == nullptr || ! listings.getUnchecked (i)->folder->isSameAs (lastFolder))
            listings.remove (i);
}

PresetWalk::Listing& PresetWalk::listingOf (const LibraryFile::Ptr& folder, bool keptListingWillDo)
{
    Listing* listing = nullptr;

    for (auto* candidate : listings)
        if (candidate->folder->isSameAs (folder))
            listing = candidate;

    if (listing == nullptr)
    {
        listing = listings.add (new Listing());
        listing->folder = folder;
    }
    else if (listing->listedThisStep || keptListingWillDo)
    {
        return *listing;
    }

    listing->entries.clear();

    if (limit.mayList (*folder))
        listEntries (folder, extension, listing->entries);

    listing->listedThisStep = true;
    return *listing;
}

LibraryFile::Ptr PresetWalk::siblingOf (const LibraryFile::Ptr& node, int step)
{
    const auto parent = node->getParent();

    if (parent == nullptr)
        return nullptr;

    lastFolder = parent;
    auto* listing = &listingOf (parent, true);
    auto index = indexOf (listing->entries, node);

    if (index < 0 && ! listing->listedThisStep)
    {
        // Something changed on disk since the folder was listed: look once more.
        listing = &listingOf (parent, false);
        index = indexOf (listing->entries, node);
    }

    if (index < 0)
        return nullptr;

    return listing->entries[index + step];
}

LibraryFile::Ptr PresetWalk::walkForwardFrom (LibraryFile::Ptr node)
{
    while (node != nullptr && holdsEntries (*node))
    {
        const auto& entries = listingOf (node, false).entries;

        if (! entries.isEmpty())
        {
            node = entries.getFirst();
            continue;
        }

        // An empty folder: on to whatever follows it, climbing out as far as needed.
        auto next = siblingOf (node, 1);

        while (next == nullptr)
        {
            node = node->getParent();

            if (node == nullptr)
                return nullptr;

            next = siblingOf (node, 1);
        }

        node = next;
    }

    return node;
}

LibraryFile::Ptr PresetWalk::findLastPreset (const LibraryFile::Ptr& node)
{
    // A copy: the descent below adds listings of its own.
    const auto entries = listingOf (node, false).entries;

    // Backwards through the entries, so that an empty last folder hands over to the one before.
    for (int i = entries.size(); --i >= 0;)
    {
        LibraryFile::Ptr entry (entries.getObjectPointerUnchecked (i));

        if (! holdsEntries (*entry))
            return entry;

        if (auto found = findLastPreset (entry))
            return found;
    }

    return nullptr;
}

LibraryFile::Ptr PresetWalk::findNext (const LibraryFile::Ptr& file, const LibraryFile::Ptr& library)
{
    beginStep();
    LibraryFile::Ptr found;

    if (file != nullptr)
    {
        // From a file: past it, climbing out of folders that end, into the next entry.
        LibraryFile::Ptr node = file;
        auto next = siblingOf (node, 1);

        while (next == nullptr && node != nullptr)
        {
            node = node->getParent();

            if (node != nullptr)
                next = siblingOf (node, 1);
        }

        found = walkForwardFrom (next);
    }

    if (found == nullptr)
        found = walkForwardFrom (listingOf (library, false).entries[0]);

    endStep();
    return found;
}

LibraryFile::Ptr PresetWalk::findPrevious (const LibraryFile::Ptr& file, const LibraryFile::Ptr& library)
{
    beginStep();
    LibraryFile::Ptr found;

    if (file == nullptr)
        found = findLastPreset (library);

    for (auto node = file; node != nullptr && found == nullptr;)
    {
        if (auto before = siblingOf (node, -1))
        {
            node = before;

            while (holdsEntries (*node))
            {
                const auto& entries = listingOf (node, false).entries;

                if (entries.isEmpty())
                    break;

                node = entries.getLast();
            }
        }
        else
        {
            // Above the super root: nothing comes before.
            node = node->getParent();
        }

        if (node != nullptr && ! holdsEntries (*node))
            found = node;
    }

    endStep();
    return found;
}
} // namespace qvf

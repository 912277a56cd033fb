#include "qvf_plugin/presets/LibraryFile.h"

#include "qvf_plugin/presets/LibraryWalkLimit.h"

namespace qvf
{
namespace
{
constexpr const char* readOnlyItself = "It is read-only.";
constexpr const char* readOnlyPlace = "It lies in \"%s\", which is read-only.";

/** One walk over what a copy takes: it checks each node against the place it would land, and
    with write set copies it there too. The check walks first, so that a refusal comes before
    anything is written; the copy walks the same way and meets only what the disk does. */
class CopyWalk
{
public:
    CopyWalk (const LibraryFile& top, const juce::String& extensionToCopy, bool shouldWrite)
        : topName (top.getName()),
          extension (extensionToCopy),
          write (shouldWrite)
    {
    }

    juce::Result copy (LibraryFile& source, const LibraryFile::Ptr& target)
    {
        if (! source.isFolder())
        {
            if (target->isFolder())
                return juce::Result::fail (LibraryFile::folderInTheWayMessage);

            if (! write)
                return juce::Result::ok();

            juce::String text;
            const auto read = source.read (text);
            return read.failed() ? read : target->write (text);
        }

        if (target->exists() && ! target->isFolder())
            return juce::Result::fail (LibraryFile::fileInTheWayMessage);

        // The library lists no folder past these bounds: a copy that went past them would hold
        // folders nobody sees, or see only part of what it copied.
        if (! LibraryWalkLimit::isWithinDepth (source) || ! LibraryWalkLimit::isWithinDepth (*target))
            return refuse (LibraryFile::copyTooDeepMessage, LibraryWalkLimit::maximumDepth);

        if (++folders > LibraryWalkLimit::maximumListings)
            return refuse (LibraryFile::copyTooLargeMessage, LibraryWalkLimit::maximumListings);

        if (write && ! target->exists())
            if (const auto made = target->createFolder(); made.failed())
                return made;

        LibraryFile::List children;
        source.getFiles (children, extension);
        source.getSubFolders (children);

        for (auto* child : children)
            if (const auto copied = copy (*child, target->getChild (child->getFileName())); copied.failed())
                return copied;

        return juce::Result::ok();
    }

private:
    juce::Result refuse (const char* message, int bound) const
    {
        return juce::Result::fail (juce::String (message).replace ("%s", topName).replace ("%d", juce::String (bound)));
    }

    juce::String topName, extension;
    bool write;
    int folders = 0;
};
} // namespace

LibraryFile::LibraryFile (Ptr parentNode)
    : parent (std::move (parentNode))
{
}

LibraryFile::~LibraryFile() = default;

juce::String LibraryFile::getName() const
{
    return getFileName();
}

bool LibraryFile::isSameOrInside (const Ptr& other) const
{
    for (const LibraryFile* node = this; node != nullptr; node = node->parent.get())
        if (node->isSameAs (other))
            return true;

    return false;
}

LibraryFile::Ptr LibraryFile::getParent() const
{
    return parent;
}

juce::String LibraryFile::checkCopyTo (const Ptr& destination, const juce::String& extension)
{
    jassert (destination != nullptr); // a copy always names the node it is to make

    if (destination == nullptr || destination->isSameOrInside (Ptr (this)))
        return juce::String (copyIntoItselfMessage).replace ("%s", getName());

    const auto checked = CopyWalk (*this, extension, false).copy (*this, destination);
    return checked.failed() ? checked.getErrorMessage() : juce::String();
}

juce::Result LibraryFile::copyTo (const Ptr& destination, const juce::String& extension)
{
    if (const auto refusal = checkCopyTo (destination, extension); refusal.isNotEmpty())
        return juce::Result::fail (refusal);

    return CopyWalk (*this, extension, true).copy (*this, destination);
}

juce::String LibraryFile::describeReadOnly() const
{
    if (! isReadOnly())
        return {};

    const auto place = findReadOnlyPlace();
    return place.isEmpty() ? juce::String (readOnlyItself) : juce::String (readOnlyPlace).replace ("%s", place);
}

juce::String LibraryFile::findReadOnlyPlace() const
{
    return {};
}
} // namespace qvf

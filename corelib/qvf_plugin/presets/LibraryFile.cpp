#include "qvf_plugin/presets/LibraryFile.h"

namespace qvf
{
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
} // namespace qvf

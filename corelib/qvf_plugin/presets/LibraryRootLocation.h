#pragma once

#include "qvf_plugin/presets/LibraryFile.h"

namespace qvf
{
/** Registers one library root: makes its folder when asked to and reports a root that is
    missing. A root it was asked to make but could not is reported to the user as an error, so
    they learn why nothing can be saved; any other missing root (a factory library not installed)
    is only logged. A root that is missing stays registered: listing it yields nothing and
    writing into it fails with the disk's message.

    Made by the owner of a super root for each root, then released. Message thread only.
*/
class LibraryRootLocation : public juce::SingleThreadedReferenceCountedObject
{
public:
    /** The one flag with an effect: create the root folder, with its parents, when missing. */
    static constexpr int createWhenMissing = 0x10;

    /** Flags of the product's roots; bits other than createWhenMissing are carried only. */
    static constexpr int userRootFlags = 0x16;
    static constexpr int factoryRootFlags = 0x01;

    /** Logged, followed by the root's full path, when the root does not exist: at level ERROR
        for a root with createWhenMissing, at level INFO otherwise. */
    static constexpr const char* missingRootMessage =
        "A storage location could not be found/created. Consider re-running the installer or checking disk permissions: ";

    LibraryRootLocation (LibraryFile::Ptr root, int flags);

    const LibraryFile::Ptr& getRoot() const noexcept { return root; }
    int getFlags() const noexcept { return flags; }

private:
    LibraryFile::Ptr root;
    int flags = 0;
};
} // namespace qvf

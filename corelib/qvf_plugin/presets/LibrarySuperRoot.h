#pragma once

#include "qvf_plugin/presets/ReadOnlyLibraryFile.h"

namespace qvf
{
/** The invisible top of a preset library: a read-only node that exists only in memory and whose
    sub-folders are the library roots, in registration order. Every walk over the library (menu,
    default preset, next and previous) therefore visits the roots in that order.

    Each root holds its parent, the super root, and the super root holds each root: the owner (the
    configuration target) breaks that cycle with clearRoots before it lets go. Its parent is always
    null. Message thread only.
*/
class LibrarySuperRoot : public ReadOnlyLibraryFile
{
public:
    explicit LibrarySuperRoot (const juce::String& name);

    bool isFolder() const override;
    bool isReadOnly() const override;
    bool isTopLevel() const override;
    juce::String getFileName() const override;
    juce::String getName() const override;
    Ptr withName (const juce::String& newName) const override;
    juce::Result create() override;
    bool exists() const override;
    void getSubFolders (List& out) override;
    void getFiles (List& out, const juce::String& extension) override;

    /** The first root whose file name equals the name exactly, or null. */
    Ptr getChild (const juce::String& childName) override;

    juce::Result read (juce::String& out) const override;
    juce::Result write (const juce::String& text) override;
    Ptr getParent() const override;
    juce::Result moveTo (const Ptr& destination) override;
    juce::Result erase() override;
    juce::Result createFolder() override;
    juce::String getDescription() const override;

    /** Not meant to be called: logs an error and still returns a usable super root. */
    Ptr withExtension (const juce::String& extension) const override;

    bool isSameAs (const Ptr& other) const override;

    /** Appends a root and holds a reference to it. */
    void addRoot (const Ptr& root);

    /** Appends the given roots, taking a reference to each. */
    void copyRoots (const List& otherRoots);

    /** Lets go of every root, breaking the cycle between the roots and their parent. */
    void clearRoots();

    /** The text of the error that withExtension logs. */
    static constexpr const char* unexpectedCallMessage =
        "A function (withExtension) was called unexpectedly.  This isn't a problem but please report this error. ";

private:
    List roots;
    juce::String name;
};
} // namespace qvf

#pragma once

#include <juce_core/juce_core.h>

namespace qvf
{
/** A node of the preset library: a preset file or a folder that the preset menu, the save dialog
    and the library manager show. Nodes are made on demand whenever a caller lists, looks up or
    copies; two nodes for one place are distinct objects that compare equal through isSameAs.

    Every operation that changes the disk answers with a juce::Result whose error text is written
    for the user. withName, withExtension and getChild never touch the disk; they make new nodes.
    Lists passed to getSubFolders and getFiles are appended to, not cleared.

    A node keeps its parent alive. Message thread only: the reference count is a plain int.
*/
class LibraryFile : public juce::SingleThreadedReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<LibraryFile>;
    using List = juce::ReferenceCountedArray<LibraryFile>;

    explicit LibraryFile (Ptr parentNode);
    ~LibraryFile() override;

    virtual bool isFolder() const = 0;
    virtual bool isReadOnly() const = 0;
    virtual bool isTopLevel() const = 0;

    /** The on-disk name, with extension. */
    virtual juce::String getFileName() const = 0;

    /** The name shown to the user; the file name unless a kind says otherwise. */
    virtual juce::String getName() const;

    virtual Ptr withName (const juce::String& name) const = 0;
    virtual juce::Result create() = 0;
    virtual bool exists() const = 0;

    /** True when this node or any of its ancestors isSameAs the other. */
    virtual bool isSameOrInside (const Ptr& other) const;

    virtual void getSubFolders (List& out) = 0;
    virtual void getFiles (List& out, const juce::String& extension) = 0;
    virtual Ptr getChild (const juce::String& name) = 0;

    virtual juce::Result read (juce::String& out) const = 0;
    virtual juce::Result write (const juce::String& text) = 0;

    virtual Ptr getParent() const;

    /** Makes this node become the destination node (not: moves it into the destination). */
    virtual juce::Result moveTo (const Ptr& destination) = 0;
    /** Removes the node (a disk node into the trash); a failure's message is for the user. */
    virtual juce::Result erase() = 0;
    virtual juce::Result createFolder() = 0;
    virtual juce::String getDescription() const = 0;
    virtual Ptr withExtension (const juce::String& extension) const = 0;
    virtual bool isSameAs (const Ptr& other) const = 0;

protected:
    Ptr parent;

private:
    JUCE_DECLARE_NON_COPYABLE (LibraryFile)
};
} // namespace qvf

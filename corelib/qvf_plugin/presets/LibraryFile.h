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

    /** Makes the destination node a copy of this one, which stays as it is: a preset's text, or a
        folder with the presets (files of the extension) and the sub-folders it lists. A folder
        copied onto a folder that exists goes into it: each preset replaces the one of its name
        there, each sub-folder goes into the one of its name, and whatever else is there stays.
        Refuses, before anything is written, what checkCopyTo refuses; any other failure ends the
        copy, and what was copied before it stays. */
    juce::Result copyTo (const Ptr& destination, const juce::String& extension);

    /** Why copyTo would refuse, found by walking what it would copy before anything is written:
        the destination is this node or lies inside it; a folder would land on a preset or a
        preset on a folder, at the top or anywhere inside; a folder, here or where it would land,
        lies deeper than a walk of the library goes, or the copy holds more folders than one walk
        lists (LibraryWalkLimit). Empty when nothing is in the way. */
    juce::String checkCopyTo (const Ptr& destination, const juce::String& extension);

    /** For the user, why this node may not be changed, naming the place that is read-only: the
        node itself, or the folder findReadOnlyPlace names ("It lies in "Factory Presets", which is
        read-only."). A sentence to follow the one that says what was refused; empty when the
        node is not read-only. */
    juce::String describeReadOnly() const;

    /** Removes the node (a disk node into the trash); a failure's message is for the user. */
    virtual juce::Result erase() = 0;
    virtual juce::Result createFolder() = 0;
    virtual juce::String getDescription() const = 0;
    virtual Ptr withExtension (const juce::String& extension) const = 0;
    virtual bool isSameAs (const Ptr& other) const = 0;

    /** The refusal of a move of a library root. */
    static constexpr const char* topLevelMoveMessage = "You cannot move this top level folder.";

    /** The refusals of a change that would put one kind of node where the other kind is. */
    static constexpr const char* folderInTheWayMessage = "You cannot overwrite a folder with a file of the same name.";
    static constexpr const char* fileInTheWayMessage = "You cannot overwrite a file with a folder of the same name.";

    /** copyTo's refusals: "%s" stands for the name of the node copied, "%d" for the bound. */
    static constexpr const char* copyIntoItselfMessage = "\"%s\" cannot be copied onto itself or into a folder inside it.";
    static constexpr const char* copyTooDeepMessage = "The copy of \"%s\" would hold folders nested deeper than the library shows them (%d levels).";
    static constexpr const char* copyTooLargeMessage = "The copy of \"%s\" would hold more folders than the library lists at once (%d).";

protected:
    /** The name of the place that makes this read-only node so, for the user, when it is not the
        node itself: the outermost of the folders above it, up to its root, that are read-only
        with everything between them and the node. By default none: the node itself. */
    virtual juce::String findReadOnlyPlace() const;

    Ptr parent;

private:
    JUCE_DECLARE_NON_COPYABLE (LibraryFile)
};
} // namespace qvf

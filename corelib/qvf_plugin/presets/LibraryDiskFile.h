#pragma once

#include "qvf_core/OutsideXml.h"
#include "qvf_plugin/presets/LibraryFile.h"

#include <functional>

namespace qvf
{
/** A library node for a real file or folder on disk (the path need not exist).

    Library roots are top-level disk nodes; every node found inside a root has that root among its
    ancestors. Every operation that writes, moves, creates or trashes refuses a place outside the
    root above it: getChild never resolves a name that could climb out of its folder ("..", ".",
    an empty part, a leading "/" or "~", a backslash); such a name gives a node that refuses every
    change and reads nothing. Writes go through a hidden temporary file that replaces the target in
    one step, so a preset is never left half written, and moves replace their destination
    atomically or fail, so a failed move loses nothing. Names are compared case-sensitively: on
    Linux two names that differ in letter case are two files.

    Symbolic links are judged by where they lead: a change is refused when the folder it happens
    in lies outside the root once every link is followed, a listing leaves out every entry that
    leads outside the root (or nowhere), and a change of a link changes the link itself, never
    what it points to. A listing of sub-folders also leaves out every one that leads back to this
    folder, to a folder above it on disk, or to a folder on the way down to it through the library:
    a preset pack may hold a link to "." or to its own top, and no walk may go round in circles.

    Message thread only.
*/
class LibraryDiskFile : public LibraryFile
{
public:
    /** For library roots (top level) and for nodes renamed by withName. */
    LibraryDiskFile (const juce::File& file, const juce::String& displayName, Ptr parentNode, bool topLevel);

    /** For every node found inside a root: no display name, not top level. */
    LibraryDiskFile (const juce::File& file, Ptr parentNode);

    bool isFolder() const override;
    bool isReadOnly() const override;
    bool isTopLevel() const override;
    juce::String getFileName() const override;

    /** The display name when there is one, else a folder's whole name or a file's name without
        extension. */
    juce::String getName() const override;

    Ptr withName (const juce::String& name) const override;
    juce::Result create() override;
    bool exists() const override;
    /** The direct sub-folders a listing shows (see above), in the order of getFiles. */
    void getSubFolders (List& out) override;

    /** The direct files whose extension matches without regard to letter case, sorted by path
        without regard to letter case. The library's own hidden temporary files are left out. */
    void getFiles (List& out, const juce::String& extension) override;

    /** A node for the child path. The name may hold several parts separated by "/". */
    Ptr getChild (const juce::String& name) override;

    juce::Result read (juce::String& out) const override;

    /** Every failure names its cause: a name longer than the file system takes (refused before
        anything is tried), a read-only folder, a folder that has gone, a full disk. */
    juce::Result write (const juce::String& text) override;
    /** Replaces a file or an empty folder in the way; a folder that is not empty, or one of the
        other kind, stays, and the failure says which it was. A root, and a read-only node, are
        refused before anything is tried: the refusal of a read-only one names the read-only
        place (describeReadOnly). */
    juce::Result moveTo (const Ptr& destination) override;

    /** Moves the file or folder to the user's freedesktop trash; a failure says why, for the user.
        A read-only node is refused, naming the read-only place, before the trash is tried. */
    juce::Result erase() override;

    juce::Result createFolder() override;
    juce::String getDescription() const override;
    Ptr withExtension (const juce::String& extension) const override;
    bool isSameAs (const Ptr& other) const override;

    const juce::File& getFile() const noexcept { return file; }

    /** Empty when the name may be used inside a library; else the sentence that refuses it. The
        one check of every name the user gives: saving, renaming, a new folder and an import all
        reach a name through getChild. A name holding a control character (a line break, a tab)
        is refused: it would break every line of text it is written into. */
    static juce::String checkName (const juce::String& name);

    /** A character that no name may hold (see checkName). */
    static bool isControlCharacter (juce::juce_wchar c);

    /** True for the names of the hidden temporary files that write leaves behind when it is
        interrupted. */
    static bool isTemporaryFileName (const juce::String& fileName);

    /** Decides whether a place may be written; by default juce::File::hasWriteAccess (which,
        for a missing path, asks the folder that would hold it). Tests replace it, since they run
        as root, for whom every place is writable. An empty function restores the default. */
    using WriteAccessCheck = std::function<bool (const juce::File&)>;
    static void setWriteAccessCheck (WriteAccessCheck check);

    /** The refusal of create, and of any change, where the name is taken already. */
    static constexpr const char* alreadyExistsMessage = "A file or folder with this name already exists";

    /** Files larger than this are refused by read: the largest document the XML gate takes, a
        preset that carries a stored sample. */
    static constexpr juce::int64 maximumReadSize = OutsideXml::maximumDocumentBytes;

protected:
    /** Found on disk, whatever nodes lie between this one and its root: the root's name is the
        one it shows. */
    juce::String findReadOnlyPlace() const override;

private:
    /** A node for a name that may not be used: it refuses every change and reads nothing. */
    LibraryDiskFile (const juce::String& refusedName, const juce::String& refusal, Ptr parentNode);

    /** Refuses a change of this node when its name was refused or it lies outside its root. */
    juce::Result checkInsideLibrary() const;

    /** The refusal (with "%s" for this node's name) followed by why: the place that is read-only. */
    juce::Result refuseReadOnly (const char* whatIsRefused) const;

    static bool canWrite (const juce::File& place);

    /** The folder of the library root above this node (this node's own when it is a root); none
        when no root holds it. */
    juce::File findRootFolder() const;

    /** The library root above this node (this node when it is a root); null when none holds it. */
    const LibraryDiskFile* findRoot() const;

    /** What a listing of this folder checks its entries against, all links followed. */
    struct RealPlaces
    {
        juce::File here;                         ///< this folder; none when it leads nowhere
        juce::File root;                         ///< the library root; none without one
        juce::Array<juce::File> foldersOnTheWay; ///< this folder and every disk folder above it
    };

    /** Each folder on the way is resolved from the real place of the one above it: the system
        then follows one name, not every link of the whole way again, which in a deep library of
        links is most of a listing's cost. No listing leads back to one of foldersOnTheWay. */
    RealPlaces findRealPlaces() const;

    /** What an entry of this folder leads to, all links followed; none when it leads nowhere. */
    static juce::File realPlaceOfEntry (const juce::File& entry, const RealPlaces& places);

    /** Whether a listing shows an entry that leads to target: without a root, always; else when
        the target lies inside the root. */
    static bool isListable (const juce::File& target, const RealPlaces& places, bool hasRoot);

    juce::File file;
    juce::String displayName;
    bool topLevel = false;

    // Set only for nodes made from a refused name.
    juce::String refusedName;
    juce::String refusal;
};
} // namespace qvf

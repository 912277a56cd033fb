#include "qvf_plugin/presets/LibraryDiskFile.h"

#include "qvf_core/AtomicFileWriter.h"
#include "qvf_core/BoundedFileReader.h"
#include "qvf_plugin/presets/FolderListingCache.h"
#include "qvf_plugin/presets/FreedesktopTrash.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace qvf
{
namespace
{
// The texts callers show the user.
constexpr const char* alreadyExists = LibraryDiskFile::alreadyExistsMessage;
constexpr const char* fileNotFound = "File not found";
constexpr const char* fileNotRegular = "This is not a regular file, so it cannot be a preset.";
constexpr const char* fileTooLarge = "This file is too large to be a preset";
constexpr const char* fileUnreadable = "This file could not be read.";
constexpr const char* fileNotText = "This file does not hold text.";
constexpr const char* fileWithZeroByte = "This file could not be read: ";
constexpr const char* readOnlyFile = "Trying to overwrite a read-only file.";
constexpr const char* folderInTheWay = LibraryFile::folderInTheWayMessage;
constexpr const char* couldNotSave = "Could not save.  Disk space?";
constexpr const char* folderReadOnly = "Could not save: the folder is read-only.";
constexpr const char* folderGone = "Could not save: the folder no longer exists.";
constexpr const char* nameTooLong = "The name is too long: a file or folder name may hold at most 255 bytes "
                                    "(fewer letters where they are not plain Latin ones).";
constexpr const char* topLevelMove = LibraryFile::topLevelMoveMessage;
// The sentence that names the read-only place follows (describeReadOnly).
constexpr const char* readOnlyMove = "\"%s\" cannot be moved or renamed.";
constexpr const char* readOnlyErase = "\"%s\" cannot be moved to the trash.";
constexpr const char* couldNotMove = "Could not move. Source location read-only?";
constexpr const char* folderNotEmpty = "The folder \"%s\" at the destination is not empty, so it was not replaced.";
constexpr const char* fileInTheWay = LibraryFile::fileInTheWayMessage;
constexpr const char* topLevelDelete = "You cannot delete this folder";
constexpr const char* outsideLibrary = "This place lies outside the preset library.";

/** The wildcard with every ASCII letter matched in either case ("*.vpr" becomes "*.[vV][pP][rR]"). */
juce::String wildcardIgnoringCase (const juce::String& wildcard)
{
    juce::String result;

    for (const auto c : wildcard)
    {
        const auto lower = juce::CharacterFunctions::toLowerCase (c), upper = juce::CharacterFunctions::toUpperCase (c);

        if (c < 128 && lower != upper)
            result << '[' << juce::String::charToString (lower) << juce::String::charToString (upper) << ']';
        else
            result << juce::String::charToString (c);
    }

    return result;
}

constexpr const char* temporaryMarker = "_temp";

// The longest name of one file or folder, in bytes of UTF-8, on the file systems Linux uses.
constexpr int longestName = NAME_MAX;

LibraryDiskFile::WriteAccessCheck& writeAccessCheck()
{
    static LibraryDiskFile::WriteAccessCheck check;
    return check;
}

bool isHexDigits (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("0123456789abcdef");
}

/** What the path leads to, all links followed; none when it leads nowhere. */
juce::File realPlaceOf (const juce::File& place)
{
    char* real = ::realpath (place.getFullPathName().toRawUTF8(), nullptr);

    if (real == nullptr)
        return {};

    const juce::File target (juce::String::fromUTF8 (real));
    std::free (real);
    return target;
}

/** The place a path names once every symbolic link in the part of it that exists is followed;
    the part that does not exist yet is appended as written. Empty when nothing of it exists. */
juce::File resolveLinks (const juce::File& place)
{
    juce::StringArray missing;

    for (auto existing = place;; existing = existing.getParentDirectory())
    {
        if (auto resolved = realPlaceOf (existing); resolved != juce::File())
        {
            for (int i = missing.size(); --i >= 0;)
                resolved = resolved.getChildFile (missing[i]);

            return resolved;
        }

        if (existing == existing.getParentDirectory())
            return {};

        missing.add (existing.getFileName());
    }
}

/** Whether a change of the entry itself (a write, move, trash or new folder acts on the entry,
    never on what a link there points to) stays inside the root, whatever links lie on the way. */
bool entryLiesInside (const juce::File& entry, const juce::File& root)
{
    const auto realRoot = resolveLinks (root);
    const auto realFolder = resolveLinks (entry.getParentDirectory());

    return entry.isAChildOf (root)
           && realRoot != juce::File() && realFolder != juce::File()
           && (realFolder == realRoot || realFolder.isAChildOf (realRoot));
}

/** What a name inside a folder leads to, all links followed, from the folder's real place when
    it has one: a name there that is no link leads to itself. */
juce::File realPlaceIn (const juce::File& realFolder, const juce::File& place)
{
    if (realFolder == juce::File())
        return realPlaceOf (place);

    const auto inRealFolder = realFolder.getChildFile (place.getFileName());

    if (! inRealFolder.isSymbolicLink() && inRealFolder.exists())
        return inRealFolder;

    return realPlaceOf (inRealFolder);
}

/** Whether a folder that leads to target, all links followed, is one of the folders on the way to
    it or holds one of them: listing it would lead a walk back where it has been, in circles
    without end (a link to "." or to a folder above, or two links that lead to each other's
    folders). */
bool leadsBack (const juce::File& target, const juce::Array<juce::File>& foldersOnTheWay)
{
    for (const auto& visited : foldersOnTheWay)
        if (target == visited || visited.isAChildOf (target))
            return true;

    return false;
}

/** Refuses, before anything is tried, a name longer than any file system takes. */
juce::Result checkNameLength (const juce::File& place)
{
    return (int) place.getFileName().getNumBytesAsUTF8() > longestName ? juce::Result::fail (nameTooLong) : juce::Result::ok();
}

/** Why a write failed, from the system's error number. */
juce::String describeFailedWrite (int error)
{
    switch (error)
    {
        case ENAMETOOLONG: return nameTooLong;
        case EACCES:
        case EPERM:
        case EROFS: return folderReadOnly;
        case ENOENT:
        case ENOTDIR: return folderGone;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return couldNotSave;
        default: return "Could not save: " + juce::String::fromUTF8 (std::strerror (error));
    }
}

/** rename(2): replaces an existing destination file in one step, and fails (changing nothing)
    where it cannot, such as a non-empty folder in the way. Nothing is deleted beforehand. */
bool renameAtomically (const juce::File& source, const juce::File& destination)
{
    return std::rename (source.getFullPathName().toRawUTF8(),
                        destination.getFullPathName().toRawUTF8())
           == 0;
}

/** Why a rename onto the destination failed, from the rename's error number. A folder replaces
    only an empty folder, and neither a file nor a folder replaces the other kind: such a failure
    names what is in the way instead of guessing at the source. */
juce::String describeFailedMove (int error, const juce::File& destination)
{
    switch (error)
    {
        case ENOTEMPTY:
        case EEXIST: return juce::String (folderNotEmpty).replace ("%s", destination.getFileName());
        case EISDIR: return folderInTheWay;
        case ENOTDIR: return fileInTheWay;
        default: return couldNotMove;
    }
}

/** The library's one order for what a folder lists, files and sub-folders alike: by path without
    regard to letter case, which every file system lists differently (Linux ones by hash); names
    equal but for case (two entries on Linux) keep a fixed order between them. */
void sortByPath (juce::Array<juce::File>& entries)
{
    std::sort (entries.begin(), entries.end(), [] (const juce::File& a, const juce::File& b)
               {
        const auto& pathA = a.getFullPathName();
        const auto& pathB = b.getFullPathName();
        const int folded = pathA.compareIgnoreCase (pathB);
        return folded != 0 ? folded < 0 : pathA.compare (pathB) < 0; });
}
} // namespace

LibraryDiskFile::LibraryDiskFile (const juce::File& f, const juce::String& name, Ptr parentNode, bool isRoot)
    : LibraryFile (std::move (parentNode)),
      file (f),
      displayName (name),
      topLevel (isRoot)
{
}

LibraryDiskFile::LibraryDiskFile (const juce::File& f, Ptr parentNode)
    : LibraryDiskFile (f, {}, std::move (parentNode), false)
{
}

LibraryDiskFile::LibraryDiskFile (const juce::String& name, const juce::String& reason, Ptr parentNode)
    : LibraryFile (std::move (parentNode)),
      refusedName (name),
      refusal (reason)
{
}

bool LibraryDiskFile::isFolder() const
{
    return file.getFullPathName().isNotEmpty() && file.isDirectory();
}

bool LibraryDiskFile::isReadOnly() const
{
    if (refusal.isNotEmpty())
        return true;

    if (! canWrite (file))
        return true;

    if (file.isDirectory())
        return false;

    return ! canWrite (file.getParentDirectory());
}

bool LibraryDiskFile::isTopLevel() const
{
    return topLevel;
}

juce::String LibraryDiskFile::getFileName() const
{
    return refusal.isNotEmpty() ? refusedName : file.getFileName();
}

juce::String LibraryDiskFile::getName() const
{
    if (displayName.isNotEmpty())
        return displayName;

    if (refusal.isNotEmpty())
        return refusedName;

    // A folder's name has no extension: "Vol. 2" is all name.
    return file.isDirectory() ? file.getFileName() : file.getFileNameWithoutExtension();
}

LibraryFile::Ptr LibraryDiskFile::withName (const juce::String& name) const
{
    if (refusal.isNotEmpty())
        return Ptr (new LibraryDiskFile (refusedName, refusal, parent));

    return Ptr (new LibraryDiskFile (file, name, parent, false));
}

juce::Result LibraryDiskFile::create()
{
    const auto inside = checkInsideLibrary();

    if (inside.failed())
        return inside;

    if (exists())
        return juce::Result::fail (alreadyExists);

    if (const auto length = checkNameLength (file); length.failed())
        return length;

    return file.createDirectory();
}

bool LibraryDiskFile::exists() const
{
    return file.getFullPathName().isNotEmpty() && file.exists();
}

void LibraryDiskFile::getSubFolders (List& out)
{
    if (! isFolder())
        return;

    const auto hasRoot = findRootFolder() != juce::File();
    const auto places = findRealPlaces();

    auto folders = file.findChildFiles (juce::File::findDirectories, false, "*");
    sortByPath (folders);

    for (const auto& folder : folders)
        if (const auto target = realPlaceOfEntry (folder, places);
            isListable (target, places, hasRoot) && ! leadsBack (target, places.foldersOnTheWay))
            out.add (new LibraryDiskFile (folder, Ptr (this)));
}

void LibraryDiskFile::getFiles (List& out, const juce::String& extension)
{
    if (file.getFullPathName().isEmpty())
        return;

    // The library matches the extension without regard to case on every system, so it filters
    // itself. The wildcard spares the status reads of what cannot match: JUCE reads the status of
    // every entry its wildcard lets through, "." and ".." among them. JUCE hands the one wildcard
    // of a listing that is not recursive to the system's fnmatch, which knows the "[vV]" classes
    // (its own matcher, used for recursive listings, does not).
    const auto suffix = "." + extension;
    const auto hasRoot = findRootFolder() != juce::File();
    std::optional<RealPlaces> places;
    juce::Array<juce::File> matches;

    // Not a folder: nothing is listed.
    for (const auto& candidate : FolderListingCache::findFiles (file, wildcardIgnoringCase ("*" + suffix)))
    {
        const auto name = candidate.getFileName();

        if (! name.endsWithIgnoreCase (suffix) || isTemporaryFileName (name))
            continue;

        if (! hasRoot)
        {
            matches.add (candidate);
            continue;
        }

        if (! places.has_value())
            places = findRealPlaces();

        if (isListable (realPlaceOfEntry (candidate, *places), *places, hasRoot))
            matches.add (candidate);
    }

    sortByPath (matches);

    for (const auto& match : matches)
        out.add (new LibraryDiskFile (match, Ptr (this)));
}

LibraryFile::Ptr LibraryDiskFile::getChild (const juce::String& name)
{
    if (refusal.isNotEmpty())
        return Ptr (new LibraryDiskFile (refusedName + "/" + name, refusal, Ptr (this)));

    const auto nameRefusal = checkName (name);

    if (nameRefusal.isNotEmpty())
        return Ptr (new LibraryDiskFile (name, nameRefusal, Ptr (this)));

    // A node without a place has children without a place, never paths from the file system's top.
    const auto child = file.getFullPathName().isEmpty() ? juce::File() : file.getChildFile (name);
    return Ptr (new LibraryDiskFile (child, Ptr (this)));
}

juce::Result LibraryDiskFile::read (juce::String& out) const
{
    if (refusal.isNotEmpty())
        return juce::Result::fail (refusal);

    BoundedFileReader::Options options;
    options.maximumBytes = maximumReadSize;

    juce::MemoryBlock data;

    switch (BoundedFileReader::read (file, data, options))
    {
        case BoundedFileReader::Outcome::read: break;
        case BoundedFileReader::Outcome::missing: return juce::Result::fail (fileNotFound);
        case BoundedFileReader::Outcome::notRegular: return juce::Result::fail (fileNotRegular);
        case BoundedFileReader::Outcome::tooLarge:
            return juce::Result::fail (juce::String (fileTooLarge) + ": " + BoundedFileReader::describe (BoundedFileReader::Outcome::tooLarge, options) + ".");
        case BoundedFileReader::Outcome::notOwned:
        case BoundedFileReader::Outcome::unreadable: return juce::Result::fail (fileUnreadable);
    }

    // A UTF-16 file within the cap may still make more text than the gate reads.
    if (BoundedFileReader::textBytes (data) > maximumReadSize)
        return juce::Result::fail (juce::String (fileTooLarge) + ": " + BoundedFileReader::describe (BoundedFileReader::Outcome::tooLarge, options) + ".");

    juce::String text, reason;

    if (! BoundedFileReader::decodeText (data, text, &reason))
        return juce::Result::fail (reason == BoundedFileReader::zeroByteReason ? juce::String (fileWithZeroByte) + reason + "." : juce::String (fileNotText));

    out = text;
    return juce::Result::ok();
}

juce::Result LibraryDiskFile::write (const juce::String& text)
{
    const auto inside = checkInsideLibrary();

    if (inside.failed())
        return inside;

    if (exists() && isReadOnly())
        return juce::Result::fail (readOnlyFile);

    if (isFolder())
        return juce::Result::fail (folderInTheWay);

    if (const auto length = checkNameLength (file); length.failed())
        return length;

    const auto folder = file.getParentDirectory();

    if (! folder.isDirectory())
        return juce::Result::fail (folderGone);

    if (! canWrite (folder))
        return juce::Result::fail (folderReadOnly);

    juce::MemoryOutputStream bytes;
    bytes.writeText (text, false, false, "\r\n");
    int error = 0;

    if (AtomicFileWriter::replace (file, bytes.getMemoryBlock(), &error).failed())
        return juce::Result::fail (describeFailedWrite (error));

    return juce::Result::ok();
}

juce::Result LibraryDiskFile::moveTo (const Ptr& destination)
{
    jassert (destination != nullptr); // a move always names the node this one is to become

    if (topLevel)
        return juce::Result::fail (topLevelMove);

    const auto inside = checkInsideLibrary();

    if (inside.failed())
        return inside;

    if (isReadOnly())
        return refuseReadOnly (readOnlyMove);

    if (destination == nullptr)
        return juce::Result::fail (couldNotMove);

    auto* diskDestination = dynamic_cast<LibraryDiskFile*> (destination.get());

    if (diskDestination == nullptr)
    {
        // Another kind of node: its content is copied and the source stays where it is.
        juce::String text;
        const auto readResult = read (text);

        if (readResult.failed())
            return readResult;

        return destination->write (text);
    }

    const auto destinationInside = diskDestination->checkInsideLibrary();

    if (destinationInside.failed())
        return destinationInside;

    if (diskDestination->file == file)
        return juce::Result::ok();

    if (const auto length = checkNameLength (diskDestination->file); length.failed())
        return length;

    if (! exists())
        return juce::Result::fail (couldNotMove);

    if (! renameAtomically (file, diskDestination->file))
        return juce::Result::fail (describeFailedMove (errno, diskDestination->file));

    return juce::Result::ok();
}

juce::Result LibraryDiskFile::erase()
{
    if (topLevel)
        return juce::Result::fail (topLevelDelete);

    const auto inside = checkInsideLibrary();

    if (inside.failed())
        return inside;

    if (isReadOnly())
        return refuseReadOnly (readOnlyErase);

    // A dangling link does not "exist", but it is there to be removed.
    if (! exists() && ! file.isSymbolicLink())
        return juce::Result::ok();

    return FreedesktopTrash::moveToTrash (file);
}

juce::Result LibraryDiskFile::createFolder()
{
    return create();
}

juce::String LibraryDiskFile::getDescription() const
{
    return refusal.isNotEmpty() ? refusedName : file.getFullPathName();
}

LibraryFile::Ptr LibraryDiskFile::withExtension (const juce::String& extension) const
{
    if (refusal.isNotEmpty())
        return Ptr (new LibraryDiskFile (refusedName, refusal, parent));

    return Ptr (new LibraryDiskFile (file.withFileExtension (extension), parent));
}

bool LibraryDiskFile::isSameAs (const Ptr& other) const
{
    const auto* disk = dynamic_cast<const LibraryDiskFile*> (other.get());

    // Nodes for refused names stand for no place at all, so they are never the same as anything.
    return disk != nullptr && refusal.isEmpty() && disk->refusal.isEmpty() && disk->file == file;
}

bool LibraryDiskFile::isControlCharacter (juce::juce_wchar c)
{
    // C0 and C1 controls, and the two Unicode separators that break a line as a line feed does.
    return c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029;
}

juce::String LibraryDiskFile::checkName (const juce::String& name)
{
    bool hasControlCharacter = false;

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        hasControlCharacter = hasControlCharacter || isControlCharacter (*p);

    // The name is not quoted back: a line break in it would break the message too.
    if (hasControlCharacter)
        return "This name cannot be used: a name may not contain a line break, a tab or any other control character.";

    bool usable = name.isNotEmpty()
                  && ! name.containsChar ('\\')
                  && ! name.startsWithChar ('/')
                  && ! name.startsWithChar ('~');

    if (usable)
    {
        // Keep empty tokens: "a//b" and "a/" have an empty part.
        juce::StringArray parts;
        parts.addTokens (name, "/", {});

        for (const auto& part : parts)
            usable = usable && part.isNotEmpty() && part != "." && part != "..";
    }

    if (usable)
        return {};

    return "The name \"" + name + "\" cannot be used: a name may not be empty, begin with \"/\" or \"~\", "
                                  "contain a backslash, or have a part that is empty, \".\" or \"..\".";
}

bool LibraryDiskFile::isTemporaryFileName (const juce::String& fileName)
{
    if (! fileName.startsWithChar ('.'))
        return false;

    const int extensionDot = fileName.lastIndexOfChar ('.');
    const auto stem = extensionDot > 0 ? fileName.substring (0, extensionDot) : fileName;
    const int marker = stem.lastIndexOf (temporaryMarker);

    return marker > 0 && isHexDigits (stem.substring (marker + (int) std::strlen (temporaryMarker)));
}

void LibraryDiskFile::setWriteAccessCheck (WriteAccessCheck check)
{
    writeAccessCheck() = std::move (check);
}

juce::Result LibraryDiskFile::checkInsideLibrary() const
{
    if (refusal.isNotEmpty())
        return juce::Result::fail (refusal);

    if (topLevel)
        return juce::Result::ok();

    for (auto node = parent; node != nullptr; node = node->getParent())
    {
        const auto* disk = dynamic_cast<const LibraryDiskFile*> (node.get());

        if (disk == nullptr)
            continue;

        if (disk->refusal.isNotEmpty())
            return juce::Result::fail (disk->refusal);

        // Real paths, not path text: a link inside the library (a preset pack may hold one) must
        // not carry a change outside it.
        if (disk->topLevel)
            return entryLiesInside (file, disk->file) ? juce::Result::ok() : juce::Result::fail (outsideLibrary);
    }

    // A node that no library root holds has no root to stay inside.
    return juce::Result::ok();
}

juce::Result LibraryDiskFile::refuseReadOnly (const char* whatIsRefused) const
{
    return juce::Result::fail (juce::String (whatIsRefused).replace ("%s", getName()) + " " + describeReadOnly());
}

juce::File LibraryDiskFile::findRootFolder() const
{
    const auto* root = findRoot();
    return root != nullptr ? root->file : juce::File();
}

const LibraryDiskFile* LibraryDiskFile::findRoot() const
{
    if (topLevel)
        return this;

    for (auto node = parent; node != nullptr; node = node->getParent())
        if (const auto* disk = dynamic_cast<const LibraryDiskFile*> (node.get()); disk != nullptr && disk->topLevel)
            return disk;

    return nullptr;
}

juce::String LibraryDiskFile::findReadOnlyPlace() const
{
    const auto* root = findRoot();

    if (refusal.isNotEmpty() || root == nullptr || file == root->file || ! file.isAChildOf (root->file))
        return {};

    // Up the folders that may not be written, to the root at most.
    auto place = file;

    while (place != root->file && ! canWrite (place.getParentDirectory()))
        place = place.getParentDirectory();

    if (place == file)
        return {};

    return place == root->file ? root->getName() : place.getFileName();
}

LibraryDiskFile::RealPlaces LibraryDiskFile::findRealPlaces() const
{
    juce::Array<const LibraryDiskFile*> way; // from the top down to this folder

    for (const LibraryFile* node = this; node != nullptr; node = node->getParent().get())
        if (const auto* disk = dynamic_cast<const LibraryDiskFile*> (node))
            way.insert (0, disk);

    RealPlaces places;
    juce::File above;

    for (const auto* disk : way)
    {
        const auto liesInAbove = places.here != juce::File() && disk->file.getParentDirectory() == above;
        places.here = liesInAbove ? realPlaceIn (places.here, disk->file) : realPlaceOf (disk->file);
        above = disk->file;

        if (places.here != juce::File())
            places.foldersOnTheWay.addIfNotAlreadyThere (places.here);

        if (disk->topLevel)
            places.root = resolveLinks (disk->file);
    }

    return places;
}

juce::File LibraryDiskFile::realPlaceOfEntry (const juce::File& entry, const RealPlaces& places)
{
    return realPlaceIn (places.here, entry);
}

bool LibraryDiskFile::isListable (const juce::File& target, const RealPlaces& places, bool hasRoot)
{
    // Without a root there is nothing to leave. A link is listed only when what it leads to lies
    // inside the library; a dangling one leads nowhere.
    return ! hasRoot || (target != juce::File() && target.isAChildOf (places.root));
}

bool LibraryDiskFile::canWrite (const juce::File& place)
{
    const auto& check = writeAccessCheck();
    return check ? check (place) : place.hasWriteAccess();
}
} // namespace qvf

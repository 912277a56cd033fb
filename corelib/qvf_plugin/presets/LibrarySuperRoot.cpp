/*
 * Implements the in-memory top node of the library. Every query answers as a read-only folder that
 * always exists and has no parent, and every operation that would touch the disk fails with one of
 * the fixed texts below. Its only content is the list of roots: getSubFolders and getChild hand
 * them out, and withName carries them over to a new super root. addRoot and copyRoots only append,
 * and clearRoots empties the list.
 */
#include "qvf_plugin/presets/LibrarySuperRoot.h"

#include "qvf_core/LogMessage.h"

namespace qvf
{
namespace
{
// The texts callers show the user.
constexpr const char* unknownError = "Unknown Error";
// Returned by read, since a super root holds no text of its own.
constexpr const char* unexpected = "Unexpected";
constexpr const char* cannotWrite = "Read-only location cannot have things written to it";
constexpr const char* cannotMove = "Read-only location cannot be moved";
constexpr const char* cannotErase = "Read-only location cannot be erased";
constexpr const char* cannotCreateFolder = "Read-only location cannot have folder structure created";
// The file name of every super root, whatever display name it was given; withExtension falls back
// to it.
constexpr const char* superRootFileName = "root";
constexpr const char* superRootDescription = "SuperRoot - internal location";
} // namespace

LibrarySuperRoot::LibrarySuperRoot (const juce::String& rootName)
    : ReadOnlyLibraryFile (nullptr),
      name (rootName)
{
}

bool LibrarySuperRoot::isFolder() const { return true; }
bool LibrarySuperRoot::isReadOnly() const { return true; }
bool LibrarySuperRoot::isTopLevel() const { return true; }
bool LibrarySuperRoot::exists() const { return true; }

juce::String LibrarySuperRoot::getFileName() const { return superRootFileName; }
juce::String LibrarySuperRoot::getName() const { return name; }

LibraryFile::Ptr LibrarySuperRoot::withName (const juce::String& newName) const
{
    // The copy refers to the same root objects, each gaining one more reference; the original
    // keeps its own list.
    auto copy = new LibrarySuperRoot (newName);
    copy->copyRoots (roots);
    return Ptr (copy);
}

// A super root lives only in memory, so there is nothing on disk to create.
juce::Result LibrarySuperRoot::create() { return juce::Result::fail (unknownError); }

void LibrarySuperRoot::getSubFolders (List& out)
{
    // Appends without clearing out first, so a caller can gather several folders' entries into one
    // list; the roots come in the order they were added.
    out.addArray (roots);
}

// Holds no preset files of its own, whatever the extension asked for.
void LibrarySuperRoot::getFiles (List&, const juce::String&) {}

LibraryFile::Ptr LibrarySuperRoot::getChild (const juce::String& childName)
{
    // Compares file names, not display names; of two roots with the same file name, the earlier
    // one always wins.
    for (auto* root : roots)
        if (root->getFileName() == childName)
            return Ptr (root);

    return nullptr;
}

juce::Result LibrarySuperRoot::read (juce::String&) const { return juce::Result::fail (unexpected); }
juce::Result LibrarySuperRoot::write (const juce::String&) { return juce::Result::fail (cannotWrite); }
LibraryFile::Ptr LibrarySuperRoot::getParent() const { return nullptr; }
juce::Result LibrarySuperRoot::moveTo (const Ptr&) { return juce::Result::fail (cannotMove); }
juce::Result LibrarySuperRoot::erase() { return juce::Result::fail (cannotErase); }
juce::Result LibrarySuperRoot::createFolder() { return juce::Result::fail (cannotCreateFolder); }
juce::String LibrarySuperRoot::getDescription() const { return superRootDescription; }

LibraryFile::Ptr LibrarySuperRoot::withExtension (const juce::String&) const
{
    // The detail is empty. The result is a fresh super root named after the fixed file name and
    // carrying the same roots, not a node with the extension asked for.
    QVF_LOG_MESSAGE (LogLevel::error, unexpectedCallMessage, {});
    return withName (superRootFileName);
}

bool LibrarySuperRoot::isSameAs (const Ptr& other) const
{
    // Any two super roots count as the same node, whatever their names or roots.
    return dynamic_cast<const LibrarySuperRoot*> (other.get()) != nullptr;
}

void LibrarySuperRoot::addRoot (const Ptr& root)
{
    jassert (root != nullptr); // a root is always a real node
    // Duplicates are not checked: a root added twice is listed twice.
    roots.add (root);
}

void LibrarySuperRoot::copyRoots (const List& otherRoots)
{
    // Keeps any roots already held and appends the others after them.
    roots.addArray (otherRoots);
}

void LibrarySuperRoot::clearRoots()
{
    // Drops only this node's references; a root held elsewhere lives on.
    roots.clear();
}
} // namespace qvf

/*
 * Tests of LibraryDiskFile, the preset library's node for a place on disk. The fixture makes a
 * user root folder inside a temporary home and registers its node under a LibrarySuperRoot. Each
 * test then builds files with JUCE calls and drives nodes, named by a relative path or found
 * through listings, through listing, writing, reading, moving, copying, erasing into the
 * freedesktop trash and read-only checks. Most tests take a listTree or contentOf snapshot before
 * a refused or failed change and compare it after, so a refusal is shown to leave the disk
 * untouched. LibraryCopyTest adds a second root beside the user's, with its folder made read-only
 * during the tests.
 */
#include "qvf_plugin/presets/LibraryDiskFile.h"
#include "qvf_plugin/presets/LibrarySuperRoot.h"
#include "qvf_plugin/presets/LibraryWalkLimit.h"

#include "corelib/qvf_plugin/presets/PresetTestSupport.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace qvf
{
namespace
{
using test::bytesOf;
using test::contentOf;
using test::fileNamesOf;
using test::listTree;
using test::ScopedFileSizeLimit;

// These failure texts are compared whole by several tests, so their spacing and punctuation must
// match exactly what the library returns.
constexpr const char* couldNotSave = "Could not save.  Disk space?";
constexpr const char* couldNotMove = "Could not move. Source location read-only?";

/** A user library root inside a temporary home, registered under a super root. */
class LibraryDiskFileTest : public ::testing::Test
{
protected:
    // The root folder must exist before its node is made. Registering the node under the super
    // root lets tests reach it as superRoot->getChild ("main") and check isSameOrInside
    // (superRoot).
    void SetUp() override
    {
        ASSERT_TRUE (rootFolder.createDirectory());
        root = new LibraryDiskFile (rootFolder, "User Presets", superRoot, true);
        superRoot->addRoot (root);
    }

    // Undoes the addRoot of SetUp, so no root registered by one test is left on the super root
    // when the fixture ends.
    void TearDown() override { superRoot->clearRoots(); }

    // Parents are created first, so a nested path such as "Pads/Soft/Velvet.preset" works in one
    // call. Neither call's result is checked; tests that depend on success check the disk
    // afterwards.
    juce::File makeFile (const juce::String& relativePath, const juce::String& content = "content")
    {
        auto file = rootFolder.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (content);
        return file;
    }

    // Names a node by a path relative to the root through a single getChild call, not through
    // listings. Tests also pass missing paths, file paths and hostile strings, and rely on a node
    // coming back for each of them.
    LibraryFile::Ptr nodeFor (const juce::String& relativePath) { return root->getChild (relativePath); }

    // This member must stay declared before rootFolder: members are initialised in declaration
    // order, and rootFolder is computed from home.getRoot().
    test::ScopedTemporaryHome home;
    juce::File rootFolder = home.getRoot().getChildFile ("library/Presets/main");
    juce::ReferenceCountedObjectPtr<LibrarySuperRoot> superRoot = new LibrarySuperRoot ("root");
    // Null until SetUp creates and registers the node.
    LibraryFile::Ptr root;
};

// One listing has to keep every case of the extension and hidden names, while leaving out other
// extensions, a folder named like a preset and names left by interrupted writes.
TEST_F (LibraryDiskFileTest, listsFilesOfTheExtensionInAnyCaseSortedWithoutRegardToCase)
{
    for (auto name : { "B.preset", "a.preset", "C.PRESET", "notes.txt", ".hidden.preset" })
        makeFile (name);

    // Left behind by interrupted writes: never presets.
    makeFile (".Warm_temp1a2b3c.preset");
    // Matches the temporary pattern: a leading dot, "_temp" and lowercase hex digits, so it is
    // left out of the listing even though it ends in ".preset".
    makeFile (".a_tempffffffff.preset");
    rootFolder.getChildFile ("Folder.preset").createDirectory();

    LibraryFile::List files;
    root->getFiles (files, "preset");

    // ".hidden.preset" comes first because '.' sorts below letters. "a", "B" and "C" then follow
    // in alphabetical order, with case ignored.
    EXPECT_EQ (fileNamesOf (files), (std::vector<juce::String> { ".hidden.preset", "a.preset", "B.preset", "C.PRESET" }));

    // Every listed file is a child of the very node that listed it.
    for (auto* file : files)
        EXPECT_TRUE (file->getParent() == root);
}

// On a case-sensitive file system, "warm" and "Warm" are two files. Identity and writes must keep
// them apart.
TEST_F (LibraryDiskFileTest, namesDifferingOnlyInCaseAreTwoFiles)
{
    makeFile ("warm.preset", "lower");
    makeFile ("Warm.preset", "upper");

    LibraryFile::List files;
    root->getFiles (files, "preset");
    // Compared without case the two names tie, and the listing puts the capitalised one first.
    ASSERT_EQ (fileNamesOf (files), (std::vector<juce::String> { "Warm.preset", "warm.preset" }));

    EXPECT_FALSE (files[0]->isSameAs (files[1]));
    EXPECT_TRUE (files[0]->isSameAs (nodeFor ("Warm.preset")));

    // files[1] is "warm.preset", so "new" lands there and the capitalised file keeps "upper".
    ASSERT_TRUE (files[1]->write ("new").wasOk());
    EXPECT_EQ (bytesOf (rootFolder.getChildFile ("Warm.preset")), "upper");
    EXPECT_EQ (bytesOf (rootFolder.getChildFile ("warm.preset")), "new");
}

// The list starts out holding the root. A size of 1 afterwards shows that nothing was appended and
// that the list was not cleared, both for a file and for a path that does not exist.
TEST_F (LibraryDiskFileTest, listingAFileOrAMissingPathAppendsNothingAndKeepsTheList)
{
    makeFile ("a.preset");

    for (auto path : { "a.preset", "missing" })
    {
        LibraryFile::List nodes;
        nodes.add (root);
        nodeFor (path)->getFiles (nodes, "preset");
        nodeFor (path)->getSubFolders (nodes);
        EXPECT_EQ (nodes.size(), 1) << path;
    }
}

// Hidden folders are listed as sub-folders. A folder found through listings must also compare
// equal to the same folder named by its path.
TEST_F (LibraryDiskFileTest, subFoldersIncludeHiddenOnesAndNestedFoldersListTheirOwn)
{
    makeFile ("Pads/Soft/Velvet.preset");
    makeFile ("Pads/Warm.preset");
    rootFolder.getChildFile (".hidden").createDirectory();

    LibraryFile::List folders;
    root->getSubFolders (folders);
    auto names = fileNamesOf (folders);
    // Sorted here, so the check does not depend on the order getSubFolders returns.
    std::sort (names.begin(), names.end());
    EXPECT_EQ (names, (std::vector<juce::String> { ".hidden", "Pads" }));

    auto pads = nodeFor ("Pads");
    LibraryFile::List inPads, inSoft, softFolders;
    pads->getFiles (inPads, "preset");
    pads->getSubFolders (softFolders);
    ASSERT_EQ (softFolders.size(), 1);
    softFolders[0]->getFiles (inSoft, "preset");

    EXPECT_EQ (fileNamesOf (inPads), (std::vector<juce::String> { "Warm.preset" }));
    EXPECT_EQ (fileNamesOf (inSoft), (std::vector<juce::String> { "Velvet.preset" }));
    EXPECT_TRUE (softFolders[0]->isSameAs (nodeFor ("Pads/Soft")));
    // Containment holds along the whole chain of ancestors, up through the root to the super root.
    EXPECT_TRUE (inSoft[0]->isSameOrInside (root));
    EXPECT_TRUE (inSoft[0]->isSameOrInside (superRoot));
    // Containment is not symmetric: Pads is not inside a preset that lies inside it.
    EXPECT_FALSE (pads->isSameOrInside (inSoft[0]));
}

// The root shows the display name it was constructed with, while getFileName gives the folder's
// last part. A preset's shown name drops the extension, and its description is the full path.
TEST_F (LibraryDiskFileTest, aFileShowsItsNameWithoutExtensionAndItsPathAsDescription)
{
    auto pad = nodeFor ("Warm Pad.preset");

    EXPECT_EQ (root->getName(), "User Presets");
    EXPECT_EQ (root->getFileName(), "main");
    EXPECT_EQ (pad->getName(), "Warm Pad");
    EXPECT_EQ (pad->getFileName(), "Warm Pad.preset");
    EXPECT_EQ (pad->getDescription(), rootFolder.getChildFile ("Warm Pad.preset").getFullPathName());

    // withName changes only the shown name. The result is still the same place as the root, but it
    // is no longer top level.
    auto renamed = root->withName ("Mine");
    EXPECT_EQ (renamed->getName(), "Mine");
    EXPECT_FALSE (renamed->isTopLevel());
    EXPECT_TRUE (renamed->isSameAs (root));
    EXPECT_EQ (pad->withExtension ("txt")->getFileName(), "Warm Pad.txt");
}

// Bare "\n" and "\r\n" both end up as "\r\n". "é" stays as its two UTF-8 bytes C3 A9 and no byte
// order mark is added. The tree then holds only the target, so no temporary file is left behind.
TEST_F (LibraryDiskFileTest, writeEndsEveryLineWithCrLfInUtf8WithoutByteOrderMark)
{
    ASSERT_TRUE (nodeFor ("x.preset")->write (juce::String::fromUTF8 ("a\nb\r\nc\xc3\xa9\n")).wasOk());

    EXPECT_EQ (bytesOf (rootFolder.getChildFile ("x.preset")), "a\r\nb\r\nc\xc3\xa9\r\n");
    EXPECT_EQ (listTree (rootFolder), juce::StringArray ("x.preset"));
}

// A hard link shares the old file's data. Had the write rewritten the old file in place, both
// names would read "new"; the link still reading "old" shows that a new file was put under the
// name.
TEST_F (LibraryDiskFileTest, writeReplacesAnExistingFileInOneStep)
{
    const auto target = makeFile ("x.preset", "old");
    const auto link = home.getRoot().getChildFile ("link");
    ASSERT_EQ (::link (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

    ASSERT_TRUE (nodeFor ("x.preset")->write ("new").wasOk());

    // The old file was never opened for writing: a new one took its name.
    EXPECT_EQ (bytesOf (target), "new");
    EXPECT_EQ (bytesOf (link), "old");
    EXPECT_EQ (listTree (rootFolder), juce::StringArray ("x.preset"));
}

// Both refusals come before any disk change: the tree, with no temporary file, and the locked
// file's text stay as they were.
TEST_F (LibraryDiskFileTest, writeRefusesAFolderOrAReadOnlyFileAndChangesNothing)
{
    makeFile ("Folder.preset/inside.preset");
    makeFile ("Locked/x.preset", "old");
    // Makes "Locked" read-only while this object lives, which is the rest of the test.
    const test::ScopedReadOnlyFolders readOnly ({ rootFolder.getChildFile ("Locked") });
    const auto before = listTree (rootFolder);

    EXPECT_EQ (nodeFor ("Folder.preset")->write ("t").getErrorMessage(),
               "You cannot overwrite a folder with a file of the same name.");
    EXPECT_EQ (nodeFor ("Locked/x.preset")->write ("t").getErrorMessage(), "Trying to overwrite a read-only file.");

    EXPECT_EQ (listTree (rootFolder), before);
    EXPECT_EQ (bytesOf (rootFolder.getChildFile ("Locked/x.preset")), "old");
}

// The limit is 255 bytes per name part, counted in UTF-8 bytes rather than letters. A name of
// exactly 255 bytes works for a folder, and also for a file inside that folder.
TEST_F (LibraryDiskFileTest, aNameUpToTheFileSystemsLimitIsTakenAndALongerOneIsRefusedUpFront)
{
    makeFile ("source.preset", "source");
    const auto tooLong = juce::String ("The name is too long: a file or folder name may hold at most 255 bytes "
                                       "(fewer letters where they are not plain Latin ones).");
    const auto longest = juce::String::repeatedString ("f", 255);
    const auto omegas = juce::String::repeatedString (juce::String::fromUTF8 ("\xce\xa9"), 124) + "x.preset"; // 256 bytes

    ASSERT_TRUE (nodeFor (longest)->createFolder().wasOk());
    EXPECT_TRUE (rootFolder.getChildFile (longest).isDirectory());
    // The destination's folder already exists, so this move only has to place a 255-byte name
    // inside a 255-byte folder.
    ASSERT_TRUE (nodeFor ("source.preset")->moveTo (nodeFor (longest + "/" + longest)).wasOk());
    EXPECT_EQ (bytesOf (rootFolder.getChildFile (longest + "/" + longest)), "source");

    const auto before = listTree (rootFolder);

    // Each name is one byte over the limit: 255 "f"s plus "g" is 256 bytes, and 124 two-byte "Ω"
    // letters plus the 8 bytes of "x.preset" are 248 + 8 = 256 bytes, from only 132 letters.
    for (const auto& name : { longest + "g", omegas })
    {
        SCOPED_TRACE ((int) name.getNumBytesAsUTF8());
        // Creating, writing and being the target of a move all refuse with the same text. The
        // unchanged tree afterwards shows that the name was checked before anything was made.
        EXPECT_EQ (nodeFor (name)->createFolder().getErrorMessage(), tooLong);
        EXPECT_EQ (nodeFor (name)->write ("t").getErrorMessage(), tooLong);
        EXPECT_EQ (nodeFor (longest + "/" + longest)->moveTo (nodeFor (name)).getErrorMessage(), tooLong);
    }

    EXPECT_EQ (listTree (rootFolder), before);
}

// A size limit of 1000 bytes makes both writes run out part-way. The texts are 5000 and 100000
// bytes, made of 1000 and 20000 repeats of "line\n".
TEST_F (LibraryDiskFileTest, aWriteThatFailsLeavesTheOldFileIntact)
{
    const auto target = makeFile ("x.preset", "old");
    const auto before = listTree (rootFolder);

    // A short text goes through the stream's buffer, whose last write falling short the stream
    // does not report; a long one is written directly.
    for (int length : { 5000, 100000 })
    {
        // Starts as ok so the inner scope can assign the result. The scope then ends and lifts the
        // limit before any EXPECT prints.
        juce::Result result = juce::Result::ok();

        {
            const ScopedFileSizeLimit limit (1000); // nothing may print while it holds
            result = nodeFor ("x.preset")->write (juce::String::repeatedString ("line\n", length / 5));
        }

        // Both lengths must report the same failure, keep the old text and leave no temporary file
        // in the tree.
        EXPECT_EQ (result.getErrorMessage(), couldNotSave) << length;
        EXPECT_EQ (bytesOf (target), "old");
        EXPECT_EQ (listTree (rootFolder), before);
    }

    // A write does not create its missing parent folders, unlike create; it names the missing
    // folder instead.
    EXPECT_EQ (nodeFor ("Missing/x.preset")->write ("t").getErrorMessage(), "Could not save: the folder no longer exists.");
    EXPECT_EQ (listTree (rootFolder), before);
}

// Each name holds a parent step, an absolute or home path, a backslash, an empty or "." part, a
// doubled or trailing slash, or a control or line-separating character. Every change through such
// a node must fail with "cannot be used", nothing in the home may change, and the source file
// keeps its text.
TEST_F (LibraryDiskFileTest, hostileNamesNeverReachOutsideTheRootAndLoseNothing)
{
    makeFile ("a/keep.preset", "keep");
    const auto source = makeFile ("source.preset", "source");
    const auto sandboxBefore = listTree (home.getRoot());
    // Noted beforehand, so the final check only runs when the test itself could have been the one
    // to create these files.
    const bool tmpXExisted = juce::File ("/tmp/x").exists() || juce::File ("/tmp/x.preset").exists();

    for (auto name : { "../x", "/tmp/x", "~/x", "a/../../x", "a\\b", "", "a//b", "a/", "./x", "a/..", ".", "..",
                       "Line\nBreak", "a/Line\nBreak", "Carriage\rReturn", "Tab\tStop", "Bell\x07", "Delete\x7f",
                       "Line\xe2\x80\xa8Separator", "Next\xc2\x85Line" })
    {
        SCOPED_TRACE (name);
        // Decoded from UTF-8 so the multi-byte separators U+2028 and U+0085 reach the node as
        // single characters.
        auto node = nodeFor (juce::String::fromUTF8 (name));
        auto preset = node->withExtension ("preset");

        // Every call in the list has already run before the first check, so each refusal is tested
        // even after earlier calls on the same name. The two moves must also leave the source
        // where it is.
        for (auto result : { node->write ("t"), preset->write ("t"), node->createFolder(), node->create(),
                             node->erase(), nodeFor ("source.preset")->moveTo (node),
                             nodeFor ("source.preset")->moveTo (preset), node->getChild ("y")->write ("t") })
        {
            EXPECT_TRUE (result.failed());
            EXPECT_TRUE (result.getErrorMessage().contains ("cannot be used")) << result.getErrorMessage();
        }

        juce::String text;
        // Reading is refused as well, and the node does not report that it exists.
        EXPECT_TRUE (node->read (text).failed());
        EXPECT_FALSE (node->exists());
        // A node with an unusable name never equals another one, not even a node of the very same
        // name, so it cannot be matched to any place.
        EXPECT_FALSE (node->isSameAs (nodeFor (juce::String::fromUTF8 (name))));
    }

    EXPECT_EQ (listTree (home.getRoot()), sandboxBefore);
    EXPECT_EQ (bytesOf (source), "source");

    if (! tmpXExisted)
    {
        EXPECT_FALSE (juce::File ("/tmp/x").exists() || juce::File ("/tmp/x.preset").exists());
    }
}

// A path made of usable parts reaches a folder below the root. A part that starts with a dot is
// allowed, as long as it is not "." or "..".
TEST_F (LibraryDiskFileTest, namesMadeOfUsablePartsReachSubFolders)
{
    rootFolder.getChildFile ("Pads").createDirectory();

    // withExtension on a name without one appends ".preset".
    EXPECT_TRUE (nodeFor ("Pads/Warm")->withExtension ("preset")->write ("t").wasOk());
    EXPECT_TRUE (nodeFor ("Pads/.Dark.preset")->write ("t").wasOk());
    EXPECT_TRUE (nodeFor ("Pads/New Folder")->createFolder().wasOk());

    EXPECT_EQ (listTree (rootFolder), juce::StringArray ({ "Pads", "Pads/.Dark.preset", "Pads/New Folder", "Pads/Warm.preset" }));
}

// A node built directly from a File can claim a path outside its root. Every change through such a
// node must be refused.
TEST_F (LibraryDiskFileTest, aNodeWhosePathLiesOutsideItsRootIsRefused)
{
    const auto sandboxBefore = listTree (home.getRoot());

    // The second sibling shares the root's path as a text prefix.
    for (auto outside : { home.getRoot().getChildFile ("outside.preset"),
                          rootFolder.getSiblingFile ("main2").getChildFile ("x.preset") })
    {
        // "main2" starts with the same text as the root's path "…/main". Containment is therefore
        // checked by folder parts: a plain text prefix would accept this path.
        LibraryFile::Ptr node = new LibraryDiskFile (outside, root);
        EXPECT_EQ (node->write ("t").getErrorMessage(), "This place lies outside the preset library.");
        EXPECT_TRUE (node->createFolder().failed());
        // Being the target of a move is refused too, so nothing can be moved out to such a place.
        EXPECT_TRUE (nodeFor ("x.preset")->moveTo (node).failed());
    }

    EXPECT_EQ (listTree (home.getRoot()), sandboxBefore);
}

// A move renames a file, replaces an existing file and moves into or renames folders. It refuses a
// folder in the way, reports a missing source with couldNotMove, and a move onto itself succeeds.
TEST_F (LibraryDiskFileTest, moveRenamesAndReplacesAtomicallyOrFailsLosingNothing)
{
    makeFile ("a.preset", "a");
    ASSERT_TRUE (nodeFor ("a.preset")->moveTo (nodeFor ("b.preset")).wasOk());
    EXPECT_EQ (listTree (rootFolder), juce::StringArray ("b.preset"));

    makeFile ("c.preset", "c");
    ASSERT_TRUE (nodeFor ("b.preset")->moveTo (nodeFor ("c.preset")).wasOk());
    EXPECT_EQ (listTree (rootFolder), juce::StringArray ("c.preset"));
    // The replaced "c.preset" now holds a's text "a": the destination was overwritten in one
    // rename.
    EXPECT_EQ (bytesOf (rootFolder.getChildFile ("c.preset")), "a");

    // A folder in the way is never deleted to make room.
    makeFile ("Folder/keep.preset", "keep");
    EXPECT_EQ (nodeFor ("c.preset")->moveTo (nodeFor ("Folder")).getErrorMessage(),
               "You cannot overwrite a folder with a file of the same name.");
    EXPECT_EQ (bytesOf (rootFolder.getChildFile ("c.preset")), "a");
    EXPECT_EQ (bytesOf (rootFolder.getChildFile ("Folder/keep.preset")), "keep");

    ASSERT_TRUE (nodeFor ("c.preset")->moveTo (nodeFor ("Folder/c.preset")).wasOk());
    ASSERT_TRUE (nodeFor ("Folder")->moveTo (nodeFor ("Renamed")).wasOk());
    EXPECT_EQ (listTree (rootFolder), juce::StringArray ({ "Renamed", "Renamed/c.preset", "Renamed/keep.preset" }));

    EXPECT_EQ (nodeFor ("missing.preset")->moveTo (nodeFor ("other.preset")).getErrorMessage(), couldNotMove);
    // A move onto the same place succeeds and changes nothing.
    EXPECT_TRUE (nodeFor ("Renamed")->moveTo (nodeFor ("Renamed")).wasOk());
}

// A null failure means the case must succeed. Every other case must report what is in the way and
// leave the tree and both folders' presets as they were.
TEST_F (LibraryDiskFileTest, aMoveOntoSomethingItCannotReplaceSaysWhatIsInTheWayAndLosesNothing)
{
    struct Case
    {
        const char* source;
        const char* destination;
        const char* failure; // null: the move succeeds
    };

    // Src/Pads holds a.preset, Dst/Pads b.preset, Dst/Empty nothing, Dst/Keys.preset is a file.
    for (const auto& c : { Case { "Src/Pads", "Dst/Pads", "The folder \"Pads\" at the destination is not empty, so it was not replaced." },
                           Case { "Src/Pads", "Dst/Keys.preset", "You cannot overwrite a file with a folder of the same name." },
                           Case { "Src/Lead.preset", "Dst/Pads", "You cannot overwrite a folder with a file of the same name." },
                           Case { "Src/Pads", "Dst/Empty", nullptr } })
    {
        SCOPED_TRACE (juce::String (c.source) + " -> " + c.destination);
        // Each case starts from a freshly built tree; makeFile recreates the root folder, because
        // it makes missing parents.
        rootFolder.deleteRecursively();
        makeFile ("Src/Pads/a.preset", "a");
        makeFile ("Src/Lead.preset", "lead");
        makeFile ("Dst/Pads/b.preset", "b");
        makeFile ("Dst/Keys.preset", "keys");
        ASSERT_TRUE (rootFolder.getChildFile ("Dst/Empty").createDirectory());
        const auto before = listTree (rootFolder);

        // Only the empty folder at the destination may be replaced.
        const auto moved = nodeFor (c.source)->moveTo (nodeFor (c.destination));

        if (c.failure != nullptr)
        {
            EXPECT_EQ (moved.getErrorMessage(), c.failure);
            EXPECT_EQ (listTree (rootFolder), before);
            EXPECT_EQ (bytesOf (rootFolder.getChildFile ("Src/Pads/a.preset")), "a");
            EXPECT_EQ (bytesOf (rootFolder.getChildFile ("Dst/Pads/b.preset")), "b");
        }
        else
        {
            EXPECT_TRUE (moved.wasOk()) << moved.getErrorMessage();
            // The moved folder takes the empty folder's place, so a.preset now lies directly in
            // Dst/Empty.
            EXPECT_EQ (bytesOf (rootFolder.getChildFile ("Dst/Empty/a.preset")), "a");
        }
    }
}

// A top-level node is refused a move or an erase even though its folder is writable. The super
// root reaches the root by its folder name "main".
TEST_F (LibraryDiskFileTest, rootsCannotBeMovedOrErasedEvenWhenWritable)
{
    EXPECT_EQ (root->moveTo (superRoot->getChild ("main")->withName ("x")).getErrorMessage(),
               "You cannot move this top level folder.");
    EXPECT_EQ (root->erase().getErrorMessage(), "You cannot delete this folder");
    EXPECT_TRUE (rootFolder.isDirectory());
}

// The refusal names the place that is read-only: the node itself, or the outermost folder above
// it that is read-only with everything between, the root by the name it shows. It is the same
// for a node found through the folders' listings as for one named by a path.
TEST_F (LibraryDiskFileTest, aReadOnlyNodeRefusesAMoveOrTheTrashNamingThePlaceThatIsReadOnly)
{
    // Inner sits below Locked, so a case can make either folder, or the root, read-only and see
    // which place is named.
    makeFile ("Locked/Inner/x.preset", "x");
    makeFile ("Open/y.preset", "y");
    // The node found through the folders' listings, as the manager's tree and list find it.
    const auto listed = [this] (const juce::String& path)
    {
        // Walks the path one part at a time, listing each node's folders and then its presets and
        // keeping the entry whose file name matches. The node that comes back carries the parents
        // that the listings gave it, not the ones nodeFor gives.
        auto node = root;

        for (const auto& part : juce::StringArray::fromTokens (path, "/", {}))
        {
            LibraryFile::List entries;
            node->getSubFolders (entries);
            node->getFiles (entries, "preset");
            // Reset before the search, so a part with no match ends the walk with nullptr instead
            // of keeping the parent.
            node = nullptr;

            for (auto* entry : entries)
                if (entry->getFileName() == part)
                    node = entry;

            if (node == nullptr)
                break;
        }

        return node;
    };

    const struct
    {
        // An empty path makes getChildFile return the root folder itself, so the whole root
        // becomes read-only.
        const char* readOnlyFolder; // relative to the root; "" for the root
        const char* path;
        bool throughListings;
        const char* name;
        // The outermost read-only folder is named, and the root appears by its display name "User
        // Presets"; when only Inner is read-only, Inner is named.
        const char* place;
    } cases[] = {
        { "Locked", "Locked/Inner/x.preset", false, "x", "It lies in \"Locked\", which is read-only." },
        { "Locked", "Locked/Inner/x.preset", true, "x", "It lies in \"Locked\", which is read-only." },
        { "Locked", "Locked", false, "Locked", "It is read-only." },
        { "Locked/Inner", "Locked/Inner/x.preset", true, "x", "It lies in \"Inner\", which is read-only." },
        { "", "Locked/Inner/x.preset", false, "x", "It lies in \"User Presets\", which is read-only." },
        { "", "Open", true, "Open", "It lies in \"User Presets\", which is read-only." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("read-only \"") + c.readOnlyFolder + "\", " + c.path + (c.throughListings ? " listed" : ""));
        // Made read-only for this case only; it ends with the loop body.
        const test::ScopedReadOnlyFolders readOnly ({ rootFolder.getChildFile (c.readOnlyFolder) });
        const auto before = listTree (rootFolder);
        const auto node = c.throughListings ? listed (c.path) : nodeFor (c.path);
        ASSERT_NE (node, nullptr);

        // describeReadOnly gives only the place. The move and trash refusals put the node's shown
        // name in front of it, which for a preset has no extension, e.g. "x".
        EXPECT_EQ (node->describeReadOnly(), c.place);
        EXPECT_EQ (node->moveTo (nodeFor ("moved")).getErrorMessage(),
                   "\"" + juce::String (c.name) + "\" cannot be moved or renamed. " + c.place);
        EXPECT_EQ (node->erase().getErrorMessage(),
                   "\"" + juce::String (c.name) + "\" cannot be moved to the trash. " + c.place);
        EXPECT_EQ (listTree (rootFolder), before);
        // A refused erase must not even create the trash folder.
        EXPECT_FALSE (home.getDataHome().getChildFile ("Trash").exists());
    }

    EXPECT_EQ (nodeFor ("Open/y.preset")->describeReadOnly(), "") << "nothing is read-only any more";
}

/** A second root, "Factory Presets", beside the user's, and the user's "Pads" as the test finds
    it: the factory's "Pads" holds presets, a sub-folder with its own, an empty folder, a file of
    another kind and a temporary file a write left behind. */
class LibraryCopyTest : public LibraryDiskFileTest
{
protected:
    // The factory root is registered under the same super root as the user's. Its Pads folder also
    // holds a text file and a temporary file, so copies can be checked to leave them out.
    void SetUp() override
    {
        LibraryDiskFileTest::SetUp();
        ASSERT_TRUE (factoryFolder.createDirectory());
        factory = new LibraryDiskFile (factoryFolder, "Factory Presets", superRoot, true);
        superRoot->addRoot (factory);

        makeFactoryFile ("Pads/Soft.preset", "factory soft");
        makeFactoryFile ("Pads/Deep/x.preset", "factory x");
        makeFactoryFile ("Pads/notes.txt", "notes");
        makeFactoryFile ("Pads/.Soft_temp1a2b.preset", "half written");
        ASSERT_TRUE (factoryFolder.getChildFile ("Pads/Empty").createDirectory());
        makeFactoryFile ("Bright.preset", "factory bright");
    }

    // Works like makeFile, but under the factory folder and with no default text.
    void makeFactoryFile (const juce::String& relativePath, const juce::String& content)
    {
        auto file = factoryFolder.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (content);
    }

    /** The node of a path in the user's root found one folder at a time, as the manager's tree
        finds it: each has the folders on its way among its ancestors. */
    LibraryFile::Ptr nodeAlong (const juce::String& relativePath)
    {
        // An empty path returns the root itself. Unlike nodeFor, each step goes through getChild
        // of the previous node.
        auto node = root;

        for (const auto& part : juce::StringArray::fromTokens (relativePath, "/", {}))
            node = node->getChild (part);

        return node;
    }

    // Declared after the base's members, so home is already built when this path is computed.
    juce::File factoryFolder = home.getRoot().getChildFile ("factory/Presets/main");
    LibraryFile::Ptr factory;
};

// Factory presets are copied into the user's root while the factory folder is read-only: a whole
// folder, a single preset and a folder under a new name whose parents do not exist yet.
TEST_F (LibraryCopyTest, aPresetOrAFolderIsCopiedWithThePresetsAndFoldersItListsAndTheSourceStays)
{
    const test::ScopedReadOnlyFolders readOnly ({ factoryFolder });
    const auto factoryBefore = contentOf (factoryFolder);

    ASSERT_TRUE (factory->getChild ("Pads")->copyTo (nodeFor ("Pads"), "preset").wasOk());
    ASSERT_TRUE (factory->getChild ("Bright.preset")->copyTo (nodeFor ("Bright.preset"), "preset").wasOk());
    // The "Else" folder did not exist before; the copy makes it on the way.
    ASSERT_TRUE (factory->getChild ("Pads/Deep")->copyTo (nodeFor ("Else/Deeper"), "preset").wasOk()) << "under another name, its folders made";

    // The copy has no notes.txt and no ".Soft_temp1a2b.preset": only presets of the given
    // extension that are not temporary names are copied. The empty folder is copied as well.
    EXPECT_EQ (contentOf (rootFolder), (juce::StringArray { "Bright.preset=factory bright", "Else", "Else/Deeper",
                                                            "Else/Deeper/x.preset=factory x", "Pads", "Pads/Deep",
                                                            "Pads/Deep/x.preset=factory x", "Pads/Empty",
                                                            "Pads/Soft.preset=factory soft" }));
    // The source is compared with its content from before, so the copy changed nothing there.
    EXPECT_EQ (contentOf (factoryFolder), factoryBefore);
}

// The factory's "Pads" onto the user's: its presets replace those of the same names, at any depth,
// and what only the user's holds stays.
TEST_F (LibraryCopyTest, aFolderCopiedOntoAFolderGoesIntoItReplacingOnlyPresetsOfTheSameNames)
{
    makeFile ("Pads/Soft.preset", "my soft");
    makeFile ("Pads/Mine.preset", "mine");
    makeFile ("Pads/Deep/y.preset", "my y");
    const test::ScopedReadOnlyFolders readOnly ({ factoryFolder });

    // Pads exists at the destination, so the factory's content is merged into it.
    ASSERT_TRUE (factory->getChild ("Pads")->copyTo (nodeFor ("Pads"), "preset").wasOk());

    // Soft.preset now holds the factory's text and Deep gains x.preset. Mine.preset, Deep/y.preset
    // and the user's own text in them stay.
    EXPECT_EQ (contentOf (rootFolder), (juce::StringArray { "Pads", "Pads/Deep", "Pads/Deep/x.preset=factory x",
                                                            "Pads/Deep/y.preset=my y", "Pads/Empty",
                                                            "Pads/Mine.preset=mine", "Pads/Soft.preset=factory soft" }));
}

// Each refusal is found before anything is written: where the copy would have written presets
// before it met what is in the way, nothing is written at all.
TEST_F (LibraryCopyTest, aCopyThatCannotBeMadeWholeIsRefusedBeforeAnythingIsWritten)
{
    // Gives the factory's Pads another preset, which a copy could write before it reaches what is
    // in the way.
    makeFactoryFile ("Pads/A.preset", "factory a");
    makeFile ("Pads/Soft.preset", "my soft");
    makeFile ("Pads/Inner/keep.preset", "keep");
    // A plain file stands where the copied folder would go.
    makeFile ("Blocked/Pads", "a file where the folder would go");
    // A folder stands where the factory's Deep/x.preset would land, two levels inside the copy.
    makeFile ("Clash/Pads/Deep/x.preset/keep.preset", "a folder where a preset would go");
    makeFile ("Bright.preset/keep.preset", "a folder where the preset would go");

    // Nested so that the factory's "Pads/Deep" would land one deeper than a walk goes.
    juce::String deep;

    // maximumDepth - 2 folders, d0/ d1/ and onwards, are nested so that the copied Pads and its
    // Deep add the last two levels.
    for (int level = 0; level < LibraryWalkLimit::maximumDepth - 2; ++level)
        deep << "d" << level << "/";

    // The whole chain of nested folders is created in one call.
    ASSERT_TRUE (rootFolder.getChildFile (deep).createDirectory());

    // One folder more than a walk lists, with the one copied.
    for (int i = 0; i < LibraryWalkLimit::maximumListings; ++i)
        ASSERT_TRUE (factoryFolder.getChildFile ("Many/" + juce::String (i)).createDirectory());

    struct Case
    {
        const char* what;
        LibraryFile::Ptr source;
        juce::String destination; // in the user's root
        const char* refusal;
    };

    // Destinations are built with nodeAlong so their ancestors are the folders on the way, which
    // the "into itself" case needs in order to find Pads above Pads/Inner/Pads.
    const Case cases[] = {
        { "onto itself", nodeFor ("Pads"), "Pads", "\"Pads\" cannot be copied onto itself or into a folder inside it." },
        { "into itself", nodeFor ("Pads"), "Pads/Inner/Pads", "\"Pads\" cannot be copied onto itself or into a folder inside it." },
        { "a folder onto a file", factory->getChild ("Pads"), "Blocked/Pads", LibraryFile::fileInTheWayMessage },
        { "a preset onto a folder", factory->getChild ("Bright.preset"), "Bright.preset", LibraryFile::folderInTheWayMessage },
        { "a preset onto a folder inside", factory->getChild ("Pads"), "Clash/Pads", LibraryFile::folderInTheWayMessage },
        { "too deep where it lands", factory->getChild ("Pads"), deep + "Pads",
          "The copy of \"Pads\" would hold folders nested deeper than the library shows them (16 levels)." },
        { "too many folders", factory->getChild ("Many"), "Many",
          "The copy of \"Many\" would hold more folders than the library lists at once (1000)." },
    };

    const test::ScopedReadOnlyFolders readOnly ({ factoryFolder });
    const auto before = contentOf (rootFolder);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // checkCopyTo and copyTo must give the same refusal text. The user's root must match its
        // earlier content after each case.
        EXPECT_EQ (c.source->checkCopyTo (nodeAlong (c.destination), "preset"), c.refusal);
        EXPECT_EQ (c.source->copyTo (nodeAlong (c.destination), "preset").getErrorMessage(), c.refusal);
        EXPECT_EQ (contentOf (rootFolder), before);
    }
}

// The target is a node of another kind, so the move copies the text and leaves the source file
// where it was. The super root cannot be written to, and a missing source reports "File not
// found".
TEST_F (LibraryDiskFileTest, moveOntoANodeOfAnotherKindCopiesTheTextAndKeepsTheSource)
{
    makeFile ("x.preset", "text");
    juce::ReferenceCountedObjectPtr<test::MemoryLibraryFile> memory = new test::MemoryLibraryFile();

    ASSERT_TRUE (nodeFor ("x.preset")->moveTo (memory).wasOk());
    EXPECT_EQ (memory->text, "text");
    EXPECT_TRUE (rootFolder.getChildFile ("x.preset").existsAsFile());

    EXPECT_EQ (nodeFor ("x.preset")->moveTo (superRoot).getErrorMessage(),
               "Read-only location cannot have things written to it");
    EXPECT_EQ (nodeFor ("missing.preset")->moveTo (memory).getErrorMessage(), "File not found");
}

// Erasing moves the item into the trash under the home's data folder, with files/ holding the item
// and info/ holding a record. A second "Warm Pad.preset" becomes "Warm Pad 2.preset", and a folder
// goes in whole.
TEST_F (LibraryDiskFileTest, eraseMovesToTheFreedesktopTrashWithARecord)
{
    const auto trash = home.getDataHome().getChildFile ("Trash");
    makeFile ("Warm Pad.preset", "first");
    ASSERT_TRUE (nodeFor ("Warm Pad.preset")->erase().wasOk());
    makeFile ("Warm Pad.preset", "second");
    ASSERT_TRUE (nodeFor ("Warm Pad.preset")->erase().wasOk());
    makeFile ("Pads/x.preset");
    ASSERT_TRUE (nodeFor ("Pads")->erase().wasOk());

    EXPECT_EQ (listTree (rootFolder), juce::StringArray());
    EXPECT_EQ (bytesOf (trash.getChildFile ("files/Warm Pad.preset")), "first");
    EXPECT_EQ (bytesOf (trash.getChildFile ("files/Warm Pad 2.preset")), "second");
    EXPECT_TRUE (trash.getChildFile ("files/Pads/x.preset").existsAsFile());

    const auto record = trash.getChildFile ("info/Warm Pad 2.preset.trashinfo").loadFileAsString();
    // Builds the expected text of the record's Path line, with the space written as "%20"; no file
    // of that name is made.
    const auto encodedPath = rootFolder.getChildFile ("Warm%20Pad.preset").getFullPathName();
    EXPECT_TRUE (record.startsWith ("[Trash Info]\nPath=" + encodedPath + "\nDeletionDate=")) << record;
    EXPECT_TRUE (trash.getChildFile ("info/Pads.trashinfo").existsAsFile());

    // Erasing something that does not exist counts as success.
    EXPECT_TRUE (nodeFor ("missing.preset")->erase().wasOk());
}

/** The original path each item in the trash records, by the name it has there. */
std::map<juce::String, juce::String> trashRecords (const juce::File& trash)
{
    // Maps each trash name to the original path in its record. addLines followed by joining with
    // "\n" evens out line endings. The "\n" before "Path=" skips the "[Trash Info]" first line.
    std::map<juce::String, juce::String> records;

    for (const auto& entry : juce::RangedDirectoryIterator (trash.getChildFile ("info"), false, "*.trashinfo"))
    {
        juce::StringArray lines;
        lines.addLines (entry.getFile().loadFileAsString());
        const auto path = lines.joinIntoString ("\n").fromFirstOccurrenceOf ("\nPath=", false, false).upToFirstOccurrenceOf ("\n", false, false);
        // Only the last extension is cut, so "Warm Pad 2.preset.trashinfo" is keyed as "Warm Pad
        // 2.preset", the item's name in files/. The path is decoded from its percent escapes.
        records[entry.getFile().getFileNameWithoutExtension()] = juce::URL::removeEscapeChars (path);
    }

    return records;
}

// The trash records an item as "<name>.trashinfo": a name the library holds may be too long for
// that, and the trash then keeps the item under a shorter name of its own.
TEST_F (LibraryDiskFileTest, everyNameTheLibraryCanHoldGoesToTheTrashAndItsRecordKeepsTheWholePath)
{
    const auto longest = juce::String::repeatedString ("M", NAME_MAX);
    // NAME_MAX - 7 letters "M" plus the 7 bytes of ".preset" give NAME_MAX bytes.
    const auto longestPreset = juce::String::repeatedString ("M", NAME_MAX - 7) + ".preset";
    // Two-byte letters after one byte: no cut may fall inside a letter.
    const auto longestWide = "M" + juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xbc"), (NAME_MAX - 1) / 2);
    // The extension alone takes NAME_MAX - 2 bytes, so the name cannot be shortened while keeping
    // its extension whole.
    const auto longExtension = "a." + juce::String::repeatedString ("e", NAME_MAX - 2);

    const juce::String names[] = { longest, longestPreset, longestWide, longExtension, "Short.preset" };
    std::map<juce::String, juce::String> originals;

    // Each twice: the second is numbered in the trash, and must still fit.
    for (int round = 0; round < 2; ++round)
    {
        for (const auto& name : names)
        {
            // Guards the arithmetic above: a name of the wrong length would test nothing.
            ASSERT_EQ ((int) name.getNumBytesAsUTF8(), name == "Short.preset" ? 12 : NAME_MAX);
            // Written in place: a replacement through a temporary file would need a longer name.
            const auto item = rootFolder.getChildFile (name);
            // The longest name is made a folder holding a preset, so a folder also goes to the
            // trash under a name that has to be shortened.
            const auto file = name == longest ? item.getChildFile ("inside.preset") : item;
            ASSERT_TRUE (file.getParentDirectory().createDirectory());
            // appendText creates the missing file. The text is the name's first 8 characters plus
            // the round, e.g. "Short.pr0", so each trashed copy can be told apart.
            ASSERT_TRUE (file.appendText (name.substring (0, 8) + juce::String (round))) << name;

            const auto erased = nodeFor (name)->erase();
            EXPECT_TRUE (erased.wasOk()) << erased.getErrorMessage() << " " << name.getNumBytesAsUTF8();
            EXPECT_FALSE (item.exists());
        }
    }

    EXPECT_EQ (listTree (rootFolder), juce::StringArray());

    const auto trash = home.getDataHome().getChildFile ("Trash");
    const auto records = trashRecords (trash);
    // Two records per name, one for each round.
    ASSERT_EQ (records.size(), 2 * std::size (names));
    std::map<juce::String, int> trashedPerPath;

    for (const auto& [trashName, path] : records)
    {
        // Every trash name leaves room for ".trashinfo" within NAME_MAX.
        EXPECT_LE (trashName.getNumBytesAsUTF8() + std::strlen (".trashinfo"), (size_t) NAME_MAX) << trashName;
        EXPECT_TRUE (trash.getChildFile ("files/" + trashName).exists()) << trashName;
        ++trashedPerPath[path];
    }

    // Each original path is recorded whole in both of its records, even when the item's trash name
    // was shortened.
    for (const auto& name : names)
        EXPECT_EQ (trashedPerPath[rootFolder.getChildFile (name).getFullPathName()], 2) << name;

    // Short names are kept as they are.
    EXPECT_EQ (bytesOf (trash.getChildFile ("files/Short.preset")), "Short.pr0");
    // The second item of the same name is numbered, as "Short 2.preset".
    EXPECT_EQ (bytesOf (trash.getChildFile ("files/Short 2.preset")), "Short.pr1");
}

// When the trash record cannot be written, or the trash is not a folder, the erase fails with a
// reason, and the item and the root's tree stay as they were.
TEST_F (LibraryDiskFileTest, aMoveToTheTrashThatFailsSaysWhyAndKeepsTheItem)
{
    const auto trash = home.getDataHome().getChildFile ("Trash");
    makeFile ("Warm.preset", "warm");
    const auto before = listTree (rootFolder);

    // The trash's own record cannot be written, as on a full disk.
    {
        // Starts as ok for the same reason as in the write test: the limit ends before the checks
        // print.
        juce::Result erased = juce::Result::ok();

        {
            const ScopedFileSizeLimit limit (0); // nothing may print while it holds
            erased = nodeFor ("Warm.preset")->erase();
        }

        EXPECT_EQ (erased.getErrorMessage(), "Delete failed. Trash full?");
        EXPECT_EQ (listTree (rootFolder), before);
        // Not even a partial record may be left behind in info/.
        EXPECT_TRUE (trashRecords (trash).empty());
    }

    // A file where the trash should be.
    ASSERT_TRUE (trash.deleteRecursively());
    // A file put where the trash folder goes makes every write into it fail.
    ASSERT_TRUE (trash.replaceWithText ("not a folder"));
    // The reason ends with the system's own error text for this case, "Not a directory".
    EXPECT_EQ (nodeFor ("Warm.preset")->erase().getErrorMessage(), "Delete failed: the trash could not be written: Not a directory");
    EXPECT_EQ (listTree (rootFolder), before);
}

// create makes every missing folder on the path. createFolder refuses a name that is already
// taken, whether by a folder or by a file.
TEST_F (LibraryDiskFileTest, createMakesMissingParentsAndRefusesAnExistingName)
{
    ASSERT_TRUE (nodeFor ("A/B/C")->create().wasOk());
    EXPECT_TRUE (rootFolder.getChildFile ("A/B/C").isDirectory());

    makeFile ("x.preset");
    for (auto existing : { "A/B/C", "x.preset" })
        EXPECT_EQ (nodeFor (existing)->createFolder().getErrorMessage(), "A file or folder with this name already exists");
}

// A path inside Locked is read-only even when nothing exists there yet, because its folder cannot
// be written. The paths in Open are writable.
TEST_F (LibraryDiskFileTest, readOnlyFollowsTheWriteAccessOfThePathAndItsFolder)
{
    makeFile ("Locked/x.preset");
    makeFile ("Open/y.preset");
    const test::ScopedReadOnlyFolders readOnly ({ rootFolder.getChildFile ("Locked") });

    struct Case
    {
        const char* path;
        bool readOnly;
    };
    for (auto c : { Case { "Locked", true }, Case { "Locked/x.preset", true }, Case { "Locked/new.preset", true },
                    Case { "Open", false }, Case { "Open/y.preset", false }, Case { "Open/new.preset", false } })
        EXPECT_EQ (nodeFor (c.path)->isReadOnly(), c.readOnly) << c.path;
}

// Text is decoded from UTF-8. On any failure the caller's string keeps its earlier value.
TEST_F (LibraryDiskFileTest, readReturnsTheTextAndRefusesWhatIsNoText)
{
    juce::String text;
    makeFile ("x.preset", juce::String::fromUTF8 ("caf\xc3\xa9"));
    ASSERT_TRUE (nodeFor ("x.preset")->read (text).wasOk());
    EXPECT_EQ (text, juce::String::fromUTF8 ("caf\xc3\xa9"));

    // The bytes C3 28 A0 are not valid UTF-8, so this file is refused as text.
    rootFolder.getChildFile ("binary.preset").replaceWithData ("\xc3\x28\xa0", 3);
    text = "unchanged";
    EXPECT_TRUE (nodeFor ("binary.preset")->read (text).failed());
    EXPECT_EQ (nodeFor ("missing.preset")->read (text).getErrorMessage(), "File not found");
    EXPECT_EQ (text, "unchanged");

    // There, but no file to read: the message says so instead of calling it missing.
    ASSERT_EQ (::mkfifo (rootFolder.getChildFile ("pipe.preset").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (rootFolder.getChildFile ("folder.preset").createDirectory());

    for (const auto* name : { "pipe.preset", "folder.preset" })
        EXPECT_EQ (nodeFor (name)->read (text).getErrorMessage(), "This is not a regular file, so it cannot be a preset.") << name;

    EXPECT_EQ (text, "unchanged");
}

// From the cases, a temporary name starts with ".", has "_temp" followed by one or more lowercase
// hex digits, and may end in any extension or none. "Warm_temp1a2b.preset" lacks the dot,
// ".x_temp.preset" has no digits, "zz" is not hex and "1A" is in upper case.
TEST (LibraryDiskFileNames, onlyTheLibrarysOwnTemporaryFilesCountAsTemporary)
{
    struct Case
    {
        const char* name;
        bool temporary;
    };

    for (auto c : { Case { ".Warm_temp1a2b3c.preset", true }, Case { ".My Pad_tempffffffff.preset", true },
                    Case { ".x_temp7", true }, Case { "Warm_temp1a2b.preset", false }, Case { ".hidden.preset", false },
                    Case { ".x_temp.preset", false }, Case { ".x_tempzz.preset", false }, Case { ".x_temp1A.preset", false },
                    Case { ".save_temp0123abcd.tmp", true } })
        EXPECT_EQ (LibraryDiskFile::isTemporaryFileName (c.name), c.temporary) << c.name;
}
} // namespace
//==============================================================================
// A preset pack may hold symbolic links. Whatever they lead to, nothing outside the root is
// written, moved or removed through them, listings leave out what leads outside (or nowhere),
// and a change of a link changes the link itself.
TEST_F (LibraryDiskFileTest, linksNeverCarryAChangeOutsideTheRoot)
{
    // The outside folder lies in the home beside the library, not inside the root.
    const auto outside = home.getRoot().getChildFile ("outside");
    const auto victim = outside.getChildFile ("victim.preset");
    ASSERT_TRUE (outside.createDirectory());
    ASSERT_TRUE (victim.replaceWithText ("victim"));
    // createSymbolicLink makes the link at its argument, leading to the file it is called on.
    // FolderLink leads to the outside folder and FileLink.preset to the victim. Dangling.preset
    // leads to a file that does not exist.
    ASSERT_TRUE (outside.createSymbolicLink (rootFolder.getChildFile ("FolderLink"), true));
    ASSERT_TRUE (victim.createSymbolicLink (rootFolder.getChildFile ("FileLink.preset"), true));
    ASSERT_TRUE (outside.getChildFile ("gone.preset").createSymbolicLink (rootFolder.getChildFile ("Dangling.preset"), true));
    makeFile ("Inside.preset", "inside");
    makeFile ("Pack/Pad.preset", "pad");
    // A link that leads to a preset inside the root.
    ASSERT_TRUE (rootFolder.getChildFile ("Pack/Pad.preset").createSymbolicLink (rootFolder.getChildFile ("PadLink.preset"), true));
    const auto outsideBefore = listTree (outside);

    LibraryFile::List files, folders;
    root->getFiles (files, "preset");
    root->getSubFolders (folders);
    // Only PadLink.preset is listed among the links, since it leads inside the root.
    // FileLink.preset and Dangling.preset are left out, and FolderLink is left out of the folders.
    EXPECT_EQ (fileNamesOf (files), (std::vector<juce::String> { "Inside.preset", "PadLink.preset" }));
    EXPECT_EQ (fileNamesOf (folders), (std::vector<juce::String> { "Pack" }));

    struct Case
    {
        const char* what;
        std::function<juce::Result()> change;
    };
    // Every refused change reaches through FolderLink to a place outside the root.
    const Case refused[] = {
        { "a new file in a linked folder", [&]
          { return nodeFor ("FolderLink/New.preset")->write ("x"); } },
        { "a file over one in a linked folder", [&]
          { return nodeFor ("FolderLink/victim.preset")->write ("x"); } },
        { "a new folder in a linked folder", [&]
          { return nodeFor ("FolderLink/Sub")->createFolder(); } },
        { "a move into a linked folder", [&]
          { return nodeFor ("Inside.preset")->moveTo (nodeFor ("FolderLink/Moved.preset")); } },
        { "a move out of a linked folder", [&]
          { return nodeFor ("FolderLink/victim.preset")->moveTo (nodeFor ("Stolen.preset")); } },
        { "trash in a linked folder", [&]
          { return nodeFor ("FolderLink/victim.preset")->erase(); } },
    };

    for (const auto& c : refused)
    {
        // After each refusal the outside tree and the victim's text are unchanged, and
        // Inside.preset has not been moved away.
        EXPECT_TRUE (c.change().failed()) << c.what;
        EXPECT_EQ (listTree (outside), outsideBefore) << c.what;
        EXPECT_EQ (bytesOf (victim), "victim") << c.what;
        EXPECT_TRUE (rootFolder.getChildFile ("Inside.preset").existsAsFile()) << c.what;
    }

    // Changes of the links themselves stay inside the root.
    ASSERT_TRUE (nodeFor ("FileLink.preset")->write ("mine").wasOk());
    EXPECT_FALSE (rootFolder.getChildFile ("FileLink.preset").isSymbolicLink());
    EXPECT_EQ (bytesOf (rootFolder.getChildFile ("FileLink.preset")), "mine");

    // Erasing a folder link removes the link itself, and the outside folder stays whole.
    ASSERT_TRUE (nodeFor ("FolderLink")->erase().wasOk());
    EXPECT_FALSE (rootFolder.getChildFile ("FolderLink").isSymbolicLink());

    // A dangling link is really removed, not reported removed and left behind.
    ASSERT_TRUE (nodeFor ("Dangling.preset")->erase().wasOk());
    EXPECT_FALSE (rootFolder.getChildFile ("Dangling.preset").isSymbolicLink());

    // After every change above, nothing outside the root has been written, moved or removed.
    EXPECT_EQ (listTree (outside), outsideBefore);
    EXPECT_EQ (bytesOf (victim), "victim");
}
} // namespace qvf

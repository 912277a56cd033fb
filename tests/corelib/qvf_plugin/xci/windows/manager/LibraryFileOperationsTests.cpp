/*
 * Exercises the manager's file operations on library nodes: the context menu a node offers, and
 * the rename, new folder, move to trash, reveal, refresh and drag-and-drop move or copy that the
 * menu and the tree start. Each test lays out presets under the fixture's user and factory
 * folders, starts an operation through Ops::performMenuItem or the drop helper, and answers any
 * dialog by pressing one of its buttons. It then checks the disk tree, the notices the fixture
 * collects, the logged errors and what the view lists. Tests reach the newest operation through
 * lastOperation, and some make the factory folder read-only with a scoped guard so that refusals
 * can be checked.
 */
#include "qvf_plugin/xci/windows/manager/LibraryFileOperations.h"

#include "qvf_core/LogMessage.h"
#include "qvf_plugin/xci/windows/manager/MoveToDestination.h"
#include "qvf_plugin/xci/windows/manager/NewFolder.h"
#include "qvf_plugin/xci/windows/manager/Rename.h"

#include "corelib/qvf_plugin/xci/windows/manager/ManagerTestFixture.h"

#include <functional>

namespace qvf
{
namespace
{
using test::listTree;
using test::takePendingErrors;

// Fixture whose helpers repeat the steps the menu and the tree take, so a test can drive an
// operation and its dialog without mouse input.
class LibraryFileOperationsTest : public test::ManagerTestFixture
{
protected:
    using Ops = Manager::LibraryFileOperations;
    using Move = Manager::MoveToDestination;

    // gtest builds a new fixture for every test, so each test starts with a manager made here,
    // including the tests that reset manager part-way through.
    void SetUp() override { makeManager(); }

    /** The enabled state of every item of a node's context menu, by id. */
    static std::map<int, bool> enabledItems (LibraryFile& node)
    {
        // Keyed by item id. Separators are left out, so two maps are equal only when they hold the
        // same real items with the same enabled states.
        std::map<int, bool> items;
        const auto menu = Ops::buildContextMenu (node);

        // The iterator is built without its recursive flag, so only the menu's top-level items are
        // read.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator)
                items[it.getItem().itemID] = it.getItem().isEnabled;

        return items;
    }

    /** Chooses a name-dialog item of a node's menu and answers the dialog with the text. */
    template <typename Operation>
    Operation* chooseAndAnswer (int itemId, const LibraryFile::Ptr& node, const juce::String& text, int button = 0)
    {
        // The menu item leaves its operation with the view, and lastOperation fetches it by type.
        // If no operation of that type exists, the result is null and no answer is given, so
        // callers that dereference the result rely on the item having made one.
        Ops::performMenuItem (itemId, view(), node);
        auto* operation = lastOperation<Operation>();

        // An operation refused or finished at once can have no dialog, and the answer is then
        // skipped. Button 0 is the dialog's Ok; the tests pass 1 to cancel.
        if (operation != nullptr && operation->getDialog() != nullptr)
            answerName (*operation->getDialog(), text, button);

        return operation;
    }

    /** Drops the nodes onto the folder as the tree does: construct, sources, run, hand over. */
    Move* drop (const std::vector<LibraryFile::Ptr>& nodes, const LibraryFile::Ptr& destination, bool copy = false)
    {
        // setSources takes a LibraryFile::List, so the vector's nodes are copied into one in their
        // given order.
        LibraryFile::List sources;

        for (const auto& node : nodes)
            sources.add (node);

        // run() comes before addOperation, as it does in the tree. A move that finishes or is
        // refused inside run is therefore already finished when the view gets it, and the drop
        // tests check that through the returned pointer.
        auto* operation = new Move (&view(), destination, copy);
        operation->setSources (sources);
        operation->run();
        view().addOperation (operation);
        return operation;
    }

    // loadFileAsString yields an empty string for a missing file, so a comparison with expected
    // text fails instead of throwing.
    static juce::String textOf (const juce::File& file) { return file.loadFileAsString(); }
};

// One user preset and one factory preset give a node of each kind to build menus for.
TEST_F (LibraryFileOperationsTest, theMenuOffersOnlyWhatMayChangeTheNode)
{
    writePreset ("Warm.preset", "w");
    factoryFolder().getChildFile ("Bright.preset").replaceWithText ("f");

    using Items = std::map<int, bool>;
    // A user preset enables all five items. The user root disables ids 3 and 5, and a read-only
    // node also disables 4. Ids 8 and 9 stay enabled everywhere.
    const Items everything { { 3, true }, { 4, true }, { 5, true }, { 8, true }, { 9, true } };
    const Items root { { 3, false }, { 4, true }, { 5, false }, { 8, true }, { 9, true } };
    const Items readOnly { { 3, false }, { 4, false }, { 5, false }, { 8, true }, { 9, true } };

    EXPECT_EQ (enabledItems (*getUserRoot()), root);
    EXPECT_EQ (enabledItems (*userNode ("Warm.preset")), everything);

    // The items are read again in menu order, with separators written as "-", to pin the labels
    // and their grouping: five items and two separators.
    const auto menu = Ops::buildContextMenu (*getUserRoot());
    juce::StringArray texts;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        texts.add (it.getItem().isSeparator ? "-" : it.getItem().text);

    EXPECT_EQ (texts, (juce::StringArray { "Rename", "New Folder", "-", "Move to Trash", "-", "Show in Finder", "Refresh" }));

    // Enabled states are worked out when buildContextMenu runs, so the read-only guard must be in
    // place before the factory menus are built. Both the factory root and a preset inside it get
    // the same read-only map.
    test::ScopedReadOnlyFolders readOnlyFactory { factoryFolder() };
    EXPECT_EQ (enabledItems (*factoryRoot()), readOnly);
    EXPECT_EQ (enabledItems (*factoryRoot()->getChild ("Bright.preset")), readOnly);
}

TEST_F (LibraryFileOperationsTest, renameMovesAPresetKeepingItsExtensionAndAFolderWithItsContent)
{
    writePreset ("Warm Pad.preset", "warm");
    writePreset ("Bass/Low.preset", "low");

    // Button 1 cancels. The field keeps the typed text, yet nothing on disk changes and the
    // operation still counts as finished.
    auto* rename = chooseAndAnswer<Manager::Rename> (Ops::renameId, userNode ("Warm Pad.preset"), "Warm Pad 2", 1);
    ASSERT_NE (rename, nullptr);
    EXPECT_EQ (rename->getDialog()->getParentComponent(), &editor);
    EXPECT_EQ (qvf::XciPresetSaver::getNameEditor (*rename->getDialog())->getText(), "Warm Pad 2") << "typed, then cancelled";
    EXPECT_TRUE (rename->isFinished());
    EXPECT_TRUE (getUserRootFolder().getChildFile ("Warm Pad.preset").existsAsFile());

    // A second rename of the same node offers its name without the extension, and Ok with a new
    // name moves the file. The content stays and the extension is appended again.
    Ops::performMenuItem (Ops::renameId, view(), userNode ("Warm Pad.preset"));
    rename = lastOperation<Manager::Rename>();
    EXPECT_EQ (qvf::XciPresetSaver::getNameEditor (*rename->getDialog())->getText(), "Warm Pad");
    answerName (*rename->getDialog(), "Warm Pad 2");
    EXPECT_FALSE (getUserRootFolder().getChildFile ("Warm Pad.preset").exists());
    EXPECT_EQ (textOf (getUserRootFolder().getChildFile ("Warm Pad 2.preset")), "warm");
    EXPECT_EQ (listedNames(), juce::StringArray { "Warm Pad 2" });

    // A folder rename moves the directory with its contents, and "Low.preset" is found under the
    // new name.
    chooseAndAnswer<Manager::Rename> (Ops::renameId, userNode ("Bass"), "Sub Bass");
    EXPECT_EQ (textOf (getUserRootFolder().getChildFile ("Sub Bass/Low.preset")), "low");
    EXPECT_FALSE (getUserRootFolder().getChildFile ("Bass").exists());
    EXPECT_TRUE (notices.isEmpty());
    EXPECT_EQ (view().getPendingOperations().size(), 1) << "finished operations go when the next one comes";
}

// Every case below must leave the disk tree as it was, whether the name is refused with a notice
// or is the node's own name and is ignored silently.
TEST_F (LibraryFileOperationsTest, renameRefusesEmptyAndTakenNamesAndIgnoresAnUnchangedOne)
{
    writePreset ("Warm.preset", "warm");
    writePreset ("Cold.preset", "cold");
    writePreset ("Pads/p.preset", "p");
    const auto before = listTree (getUserRootFolder());

    struct Case
    {
        const char* node;
        const char* name;
        const char* notice;
    };

    // Whitespace at either end is dropped before the checks: "  Cold " meets the taken "Cold", and
    // "Cold   " on Cold.preset trims to the node's own name, so no notice is given.
    for (const auto& c : { Case { "Warm.preset", "", Manager::NameOperation::emptyNameMessage },
                           Case { "Warm.preset", "   ", Manager::NameOperation::emptyNameMessage },
                           Case { "Warm.preset", "Cold", LibraryDiskFile::alreadyExistsMessage },
                           Case { "Warm.preset", "  Cold ", LibraryDiskFile::alreadyExistsMessage },
                           Case { "Cold.preset", "Cold", nullptr },
                           Case { "Cold.preset", "Cold   ", nullptr },
                           Case { "Pads", " Pads", nullptr },
                           Case { "Pads", "Pads", nullptr } })
    {
        SCOPED_TRACE (juce::String (c.node) + " -> " + c.name);
        notices.clear();
        auto* rename = chooseAndAnswer<Manager::Rename> (Ops::renameId, userNode (c.node), c.name);
        // The operation finishes after each answer, whether it was refused or did nothing.
        EXPECT_TRUE (rename->isFinished());
        EXPECT_EQ (notices, c.notice != nullptr ? juce::StringArray { c.notice } : juce::StringArray());
        EXPECT_EQ (listTree (getUserRootFolder()), before);
    }

    // A folder onto another folder's name.
    getUserRootFolder().getChildFile ("Keys").createDirectory();
    // Clears the notices so that only the folder-onto-folder rename's notice is compared; the
    // target folder's preset must still be there afterwards.
    notices.clear();
    chooseAndAnswer<Manager::Rename> (Ops::renameId, userNode ("Keys"), "Pads");
    EXPECT_EQ (notices, juce::StringArray { LibraryDiskFile::alreadyExistsMessage });
    EXPECT_EQ (textOf (getUserRootFolder().getChildFile ("Pads/p.preset")), "p");
}

// A dot inside a name starts no extension: rename keeps all of the name's text, as a save does,
// and only a preset gets the extension appended. (The name field takes no typed dot: names with
// dots come from packs and other programs, and the field offers them as they are.)
TEST_F (LibraryFileOperationsTest, renameKeepsEveryDotOfTheNameAndOnlyAppendsTheExtension)
{
    // Each case gives the file or folder name on disk, the text the field should offer, the text
    // typed after it, and the name expected on disk afterwards.
    struct Case
    {
        const char* node;
        const char* offered;
        const char* appended; // typed at the end of the offered name; empty: "Ok" on it as it is
        const char* result;
    };

    for (const auto& c : { Case { "Vol. 2.preset", "Vol. 2", "", "Vol. 2.preset" },
                           Case { "v1.5 Wide.preset", "v1.5 Wide", " 2", "v1.5 Wide 2.preset" },
                           Case { "Mix.final.preset", "Mix.final", "", "Mix.final.preset" },
                           Case { "Mix.final.preset", "Mix.final", " b", "Mix.final b.preset" },
                           Case { "Vol. 3", "Vol. 3", "", "Vol. 3" },
                           Case { "v1.5 Bank", "v1.5 Bank", " 2", "v1.5 Bank 2" } })
    {
        SCOPED_TRACE (c.node + juce::String (" + ") + c.appended);
        // A node counts as a folder when its name does not end in ".preset"; "Vol. 3" and "v1.5
        // Bank" are folders.
        const bool folder = ! juce::String (c.node).endsWith (".preset");
        // The user root is wiped for each case, so listTree holds only this case's node and, for a
        // folder, the one preset put inside it.
        ASSERT_TRUE (getUserRootFolder().deleteRecursively());

        if (folder)
            writePreset (juce::String (c.node) + "/inside.preset", "inside");
        else
            writePreset (c.node, "content");

        Ops::performMenuItem (Ops::renameId, view(), userNode (c.node));
        auto* rename = lastOperation<Manager::Rename>();
        ASSERT_NE (rename, nullptr);
        ASSERT_NE (rename->getDialog(), nullptr);
        auto* field = qvf::XciPresetSaver::getNameEditor (*rename->getDialog());
        EXPECT_EQ (field->getText(), c.offered);

        // The text is typed at the caret instead of set in one go, so the field's own input
        // handling applies to it.
        field->moveCaretToEnd();
        field->insertTextAtCaret (c.appended);
        rename->getDialog()->buttonClicked (rename->getDialog()->getButton (0));

        EXPECT_TRUE (notices.isEmpty());
        const auto expected = getUserRootFolder().getChildFile (c.result);
        // For a folder the tree must list the renamed folder and its preset, in that order, which
        // shows that the content moved with it.
        const auto expectedTree = folder ? juce::StringArray { c.result, juce::String (c.result) + "/inside.preset" }
                                         : juce::StringArray { c.result };
        EXPECT_EQ (listTree (getUserRootFolder()).joinIntoString ("|"), expectedTree.joinIntoString ("|"));
        EXPECT_EQ (textOf (folder ? expected.getChildFile ("inside.preset") : expected), folder ? "inside" : "content");
        // A preset's shown name drops only the part after its last dot; for "Mix.final b.preset"
        // that is "Mix.final b". A folder shows its whole name.
        EXPECT_EQ (userNode (c.result)->getName(), folder ? juce::String (c.result) : juce::String (c.result).upToLastOccurrenceOf (".", false, false))
            << "the name the menu and the tree show";
    }
}

// Rename offered "main", the user library folder's name, for a preset named "..preset": the name
// was made by taking the last dot's part off the file's path. It offers the name the list shows,
// whatever dots it holds ("." for "..preset"; a name that starts with its only dot has no
// extension); "Ok" on it as offered changes nothing, and another name renames the node.
TEST_F (LibraryFileOperationsTest, renameOffersTheNodesOwnNameWhateverItsDots)
{
    struct Case
    {
        const char* node; // a folder when it ends in "/"
        const char* offered;
        const char* noticeOnOk; // for "Ok" on the name as offered
        const char* renamed;    // the node after a rename to "Renamed"
    };

    // "Loud.PRESET" offers "Loud", so the extension is matched without regard to case, and the
    // rename writes ".preset" in lower case. "Kit.preset/" is a folder and keeps its whole name,
    // extension-like part included.
    for (const auto& c : { Case { "..preset", ".", nullptr, "Renamed.preset" },
                           Case { "...preset", "..", nullptr, "Renamed.preset" },
                           Case { ".preset", ".preset", nullptr, "Renamed.preset" },
                           Case { "a.b.preset", "a.b", nullptr, "Renamed.preset" },
                           Case { "Loud.PRESET", "Loud", nullptr, "Renamed.preset" },
                           Case { "Kit.preset/", "Kit.preset", nullptr, "Renamed" },
                           Case { "..Dots../", "..Dots..", nullptr, "Renamed" } })
    {
        SCOPED_TRACE (c.node);
        // A trailing "/" marks a folder: trimming it gives the name on disk, and a name that
        // changed by trimming belongs to a folder.
        const auto nodeName = juce::String (c.node).trimCharactersAtEnd ("/");
        const bool folder = nodeName != c.node;
        ASSERT_TRUE (getUserRootFolder().deleteRecursively());

        if (folder)
            ASSERT_TRUE (getUserRootFolder().getChildFile (nodeName).createDirectory());
        else
            writePreset (nodeName, "<current/>");

        const auto before = listTree (getUserRootFolder());
        // Shows the user root so that listedNames reports this case's preset.
        view().showFolder (getUserRoot());

        // For presets the offered name must equal the name the list shows.
        if (! folder)
        {
            EXPECT_EQ (listedNames(), juce::StringArray { c.offered }) << "the name the list shows";
        }

        notices.clear();
        Ops::performMenuItem (Ops::renameId, view(), userNode (nodeName));
        auto* rename = lastOperation<Manager::Rename>();
        ASSERT_NE (rename, nullptr);
        EXPECT_EQ (qvf::XciPresetSaver::getNameEditor (*rename->getDialog())->getText(), c.offered);

        // Ok on the offered name must change nothing; comparing with the tree taken before proves
        // that no rename to the same name happened.
        rename->getDialog()->buttonClicked (rename->getDialog()->getButton (0));
        EXPECT_EQ (notices, c.noticeOnOk != nullptr ? juce::StringArray { c.noticeOnOk } : juce::StringArray());
        EXPECT_EQ (listTree (getUserRootFolder()), before);

        notices.clear();
        // A real rename then has to work for every odd name; the tree must hold only the renamed
        // node.
        chooseAndAnswer<Manager::Rename> (Ops::renameId, userNode (nodeName), "Renamed");
        EXPECT_TRUE (notices.isEmpty()) << notices.joinIntoString ("\n");
        EXPECT_EQ (listTree (getUserRootFolder()), juce::StringArray { c.renamed });
    }
}

// A name holding a line break or another control character would break every line of text it is
// written into (a log, a report): no way into the library takes one. The name field turns a typed
// or pasted line break into a blank, but it starts with the name of the node, which a file made by
// another program may hold; and a dropped file brings its own name.
TEST_F (LibraryFileOperationsTest, renameNewFolderAndImportRefuseANameHoldingAControlCharacter)
{
    // The expected refusal; each notice only has to contain it, so any text around it is allowed.
    const juce::String refusal ("This name cannot be used: a name may not contain a line break, a tab or any other control character.");

    // Keeps the name the field starts with and adds to it, as a user editing it would.
    const auto extendName = [] (GenericDialog& dialog)
    {
        auto* field = qvf::XciPresetSaver::getNameEditor (dialog);
        ASSERT_NE (field, nullptr);
        field->moveCaretToEnd();
        field->insertTextAtCaret (" 2");
        dialog.buttonClicked (dialog.getButton (0));
    };

    // Covers a line feed, a carriage return, a line feed followed by blanks, and a tab.
    for (const auto* name : { "Line\nBreak", "Carriage\rReturn", "Line\n  Indented", "Tab\tStop" })
    {
        // The trace shows "\n" escaped so the trace message stays on one line.
        SCOPED_TRACE (juce::String (name).replace ("\n", "\\n"));
        const auto fileName = juce::String (name) + ".preset";
        // The preset is written straight to disk, past the name field, as a file from another
        // program would be; a copy outside the library serves the drop.
        writePreset (fileName, "<current/>");
        const auto outside = home.getRoot().getChildFile (fileName);
        ASSERT_TRUE (outside.replaceWithText ("<current/>"));
        const auto before = listTree (getUserRootFolder());
        notices.clear();

        // Rename and New Folder both start from the node's name, so the added " 2" keeps the
        // control character in it; the drop brings the file's name. All three must be refused,
        // giving one notice each.
        Ops::performMenuItem (Ops::renameId, view(), userNode (fileName));
        extendName (*lastOperation<Manager::Rename>()->getDialog());
        Ops::performMenuItem (Ops::newFolderId, view(), userNode (fileName));
        extendName (*lastOperation<Manager::NewFolder>()->getDialog());
        treeItemFor (getUserRoot())->filesDropped ({ outside.getFullPathName() }, 0);

        ASSERT_EQ (notices.size(), 3) << notices.joinIntoString ("\n");

        for (const auto& notice : notices)
            EXPECT_TRUE (notice.contains (refusal)) << notice;

        // Nothing may be created or renamed. The files are then removed so the next name starts
        // clean.
        EXPECT_EQ (listTree (getUserRootFolder()), before);
        getUserRootFolder().getChildFile (fileName).deleteFile();
        outside.deleteFile();
    }
}

TEST_F (LibraryFileOperationsTest, aFailedRenameIsReported)
{
    writePreset ("Warm.preset", "warm");
    auto node = userNode ("Warm.preset");
    Ops::performMenuItem (Ops::renameId, view(), node);
    // The file is deleted after the dialog opens but before it is answered, so the failure happens
    // at the disk step and not in the name checks.
    getUserRootFolder().getChildFile ("Warm.preset").deleteFile();
    answerName (*lastOperation<Manager::Rename>()->getDialog(), "Gone");

    // Exactly one notice is required, but its wording is not pinned, only that it is non-empty.
    ASSERT_EQ (notices.size(), 1);
    EXPECT_TRUE (notices[0].isNotEmpty());
    EXPECT_FALSE (getUserRootFolder().getChildFile ("Gone.preset").exists());
}

TEST_F (LibraryFileOperationsTest, newFolderGoesInsideAFolderOrBesideAPresetAndRefusesTakenAndEmptyNames)
{
    writePreset ("Pads/Soft.preset", "s");

    // New Folder from a preset creates the folder beside it, inside the preset's folder "Pads",
    // not at the root.
    auto* operation = chooseAndAnswer<Manager::NewFolder> (Ops::newFolderId, userNode ("Pads/Soft.preset"), "Beside");
    EXPECT_TRUE (operation->isFinished());
    EXPECT_TRUE (getUserRootFolder().getChildFile ("Pads/Beside").isDirectory());

    // Started from a folder, the dialog offers the folder's own name, and the new folder goes
    // inside it.
    Ops::performMenuItem (Ops::newFolderId, view(), userNode ("Pads"));
    operation = lastOperation<Manager::NewFolder>();
    EXPECT_EQ (qvf::XciPresetSaver::getNameEditor (*operation->getDialog())->getText(), "Pads") << "starts with the node's name";
    answerName (*operation->getDialog(), "Inside");
    EXPECT_TRUE (getUserRootFolder().getChildFile ("Pads/Inside").isDirectory());
    EXPECT_TRUE (notices.isEmpty());

    // A taken name is refused even with blanks around it, and both refusals carry the same notice
    // text.
    chooseAndAnswer<Manager::NewFolder> (Ops::newFolderId, userNode ("Pads"), "Inside");
    chooseAndAnswer<Manager::NewFolder> (Ops::newFolderId, userNode ("Pads"), " Inside  ");
    const juce::String taken ("Create Folder Failed A file or folder with this name already exists");
    EXPECT_EQ (notices, (juce::StringArray { taken, taken }));

    const auto before = listTree (getUserRootFolder());
    notices.clear();
    // Empty and blank names are refused with the empty-name notice. A cancel adds no notice, so
    // the count stays at two and the tree is unchanged.
    chooseAndAnswer<Manager::NewFolder> (Ops::newFolderId, userNode ("Pads"), "");
    chooseAndAnswer<Manager::NewFolder> (Ops::newFolderId, userNode ("Pads"), "   ");
    EXPECT_EQ (notices, (juce::StringArray { Manager::NameOperation::emptyNameMessage, Manager::NameOperation::emptyNameMessage }));
    chooseAndAnswer<Manager::NewFolder> (Ops::newFolderId, userNode ("Pads"), "Cancelled", 1);
    EXPECT_EQ (listTree (getUserRootFolder()), before);
    EXPECT_EQ (notices.size(), 2);
}

TEST_F (LibraryFileOperationsTest, moveToTrashRemovesANodeAndARootIsRefused)
{
    writePreset ("Warm.preset", "warm");
    writePreset ("Cold.preset", "cold");
    // Refresh makes the view list the presets just written to disk.
    view().refresh();
    ASSERT_EQ (listedNames(), (juce::StringArray { "Cold", "Warm" }));

    // Trash needs no dialog: the file goes, the list drops it, and no operation is left pending.
    Ops::performMenuItem (Ops::moveToTrashId, view(), userNode ("Warm.preset"));
    EXPECT_FALSE (getUserRootFolder().getChildFile ("Warm.preset").exists());
    EXPECT_EQ (listedNames(), juce::StringArray { "Cold" });
    EXPECT_TRUE (view().getPendingOperations().isEmpty());

    // The user root itself is refused with a notice and stays on disk.
    Ops::performMenuItem (Ops::moveToTrashId, view(), getUserRoot());
    EXPECT_EQ (notices, juce::StringArray { "You cannot delete this folder" });
    EXPECT_TRUE (getUserRootFolder().isDirectory());
}

// A name of 255 bytes is too long for the trash's record of it as it stands.
TEST_F (LibraryFileOperationsTest, moveToTrashTakesAFolderOfTheLongestNameAndAFailureSaysWhy)
{
    // A folder named with 255 "M" characters is used, with a preset inside so that a non-empty
    // folder is trashed.
    const auto longest = juce::String::repeatedString ("M", 255);
    ASSERT_TRUE (writePreset (longest + "/inside.preset", "inside").existsAsFile());
    view().refresh();

    Ops::performMenuItem (Ops::moveToTrashId, view(), userNode (longest));
    EXPECT_EQ (notices, juce::StringArray());
    EXPECT_FALSE (getUserRootFolder().getChildFile (longest).exists());

    // The trash folder under the data home is replaced by a plain file, so that writing into it
    // fails.
    const auto trash = home.getDataHome().getChildFile ("Trash");
    ASSERT_TRUE (trash.deleteRecursively());
    ASSERT_TRUE (trash.replaceWithText ("not a folder"));
    writePreset ("Warm.preset", "warm");

    Ops::performMenuItem (Ops::moveToTrashId, view(), userNode ("Warm.preset"));
    // The notice ends with the reason the write failed, and the preset stays where it was.
    EXPECT_EQ (notices, juce::StringArray { "Delete failed: the trash could not be written: Not a directory" });
    EXPECT_TRUE (getUserRootFolder().getChildFile ("Warm.preset").existsAsFile());
}

TEST_F (LibraryFileOperationsTest, whatTheManagerChangesInTheFolderLastWalkedIsSeenByTheNextStep)
{
    // A preset outside the library, used by the drop case; each case writes it again from a.
    const auto outside = home.getRoot().getChildFile ("ab.preset");
    const auto userFile = [this] (const char* name)
    { return getUserRootFolder().getChildFile (juce::String (name) + ".preset"); };

    struct Case
    {
        const char* operation;
        std::function<void()> perform;
        const char* expected;
    };

    // Each case makes a change after a and names the preset the next step from a must reach. With
    // b trashed, the step reaches c, which exists only in the factory folder. The last case
    // bypasses the manager and relies on Refresh to bring ab into the listing.
    const Case cases[] = {
        { "rename b to ab", [&]
          { chooseAndAnswer<Manager::Rename> (Ops::renameId, userNode ("b.preset"), "ab"); },
          "ab" },
        { "drop ab from the desktop", [&]
          { treeItemFor (getUserRoot())->filesDropped ({ outside.getFullPathName() }, 0); },
          "ab" },
        { "move b to the trash", [&]
          { Ops::performMenuItem (Ops::moveToTrashId, view(), userNode ("b.preset")); },
          "c" },
        { "write ab outside, then Refresh", [&]
          {
              ASSERT_TRUE (outside.copyFileTo (userFile ("ab")));
              Ops::performMenuItem (Ops::refreshId, view(), getUserRoot());
          },
          "ab" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.operation);

        // Every case starts from a and b alone in the user root, whatever the last case left.
        for (auto name : { "a", "ab", "b" })
            userFile (name).deleteFile();

        for (auto name : { "a", "b" })
            ASSERT_TRUE (target->saveToFile (userNode (name)).wasOk());

        // The outside file and the factory's c.preset are copies of a, so they load like any saved
        // preset.
        ASSERT_TRUE (userFile ("a").copyFileTo (outside));
        ASSERT_TRUE (userFile ("a").copyFileTo (factoryFolder().getChildFile ("c.preset")));

        // A step from a keeps the user root's listing: a, b.
        ASSERT_TRUE (target->loadFile (userNode ("a.preset")).wasOk());
        target->loadNext();
        ASSERT_EQ (target->getCurrentFile()->getName(), "b");
        // a is loaded again after the first step, so the step after the change must walk a listing
        // that the change has updated.
        ASSERT_TRUE (target->loadFile (userNode ("a.preset")).wasOk());

        c.perform();
        target->loadNext();
        EXPECT_EQ (target->getCurrentFile()->getName(), juce::String (c.expected));
    }

    EXPECT_TRUE (notices.isEmpty());
}

// Reveal is given a preset and its folder, and both launch xdg-open on the folder path: a preset
// reveals the folder it lies in.
TEST_F (LibraryFileOperationsTest, showInFinderOpensTheFolderOfADiskNodeAndRefusesOthers)
{
    writePreset ("Pads/Soft.preset", "s");

    Ops::performMenuItem (Ops::showInFinderId, view(), userNode ("Pads/Soft.preset"));
    Ops::performMenuItem (Ops::showInFinderId, view(), userNode ("Pads"));
    const auto folder = getUserRootFolder().getChildFile ("Pads").getFullPathName();
    ASSERT_EQ (launches.size(), 2u);
    EXPECT_EQ (launches[0], (juce::StringArray { "xdg-open", folder }));
    EXPECT_EQ (launches[1], (juce::StringArray { "xdg-open", folder }));

    // A node held only in memory has no folder to open; it is refused with a notice and launches
    // nothing.
    Ops::performMenuItem (Ops::showInFinderId, view(), new test::MemoryLibraryFile());
    EXPECT_EQ (notices, juce::StringArray { "This isn't a real disk file so you can't reveal it in the finder/explorer" });
    EXPECT_EQ (launches.size(), 2u);
}

TEST_F (LibraryFileOperationsTest, aDismissedMenuOrAGoneViewDoesNothing)
{
    writePreset ("Warm.preset", "warm");
    const auto before = listTree (getUserRootFolder());
    // Id 0 is what a menu dismissed without a choice reports; it must do nothing.
    Ops::performMenuItem (0, view(), userNode ("Warm.preset"));

    auto* item = treeItemFor (getUserRoot());
    // The menu is open when the manager goes. Dismissing the menu and pumping messages delivers
    // its callback after the view is gone, and that callback must change nothing.
    item->showContextMenu();
    manager.reset();
    juce::PopupMenu::dismissAllActiveMenus();
    test::pumpMessages (50);

    EXPECT_EQ (listTree (getUserRootFolder()), before);
    EXPECT_TRUE (notices.isEmpty());
}

/** Dropping A, B and C from Src into Dst, which holds A and B already: C moves at once, then
    each answer decides about B and, where the question comes again, about A. */
TEST_F (LibraryFileOperationsTest, droppedPresetsThatClashAreHandledAsEachAnswerSays)
{
    struct Case
    {
        const char* name;
        std::vector<int> answers; // one per question asked
        const char* srcAfter;     // presets left in Src
        const char* dstAfter;     // Dst's presets and their texts
    };

    // Answers are taken in question order, B first: with "replace, skip", B gets the new text and
    // A keeps the old one, and A stays in Src. "skip all" and "replace all" answer both questions
    // with one button, and "abort" ends with only C moved.
    const Case cases[] {
        { "skip, skip", { Move::skip, Move::skip }, "A,B", "A=old A,B=old B,C=new C" },
        { "skip all", { Move::skipAll }, "A,B", "A=old A,B=old B,C=new C" },
        { "replace, replace", { Move::replace, Move::replace }, "", "A=new A,B=new B,C=new C" },
        { "replace all", { Move::replaceAll }, "", "A=new A,B=new B,C=new C" },
        { "replace, skip", { Move::replace, Move::skip }, "A", "A=old A,B=new B,C=new C" },
        { "abort", { Move::abort }, "A,B", "A=old A,B=old B,C=new C" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The whole user root is rebuilt for each case, so earlier moves do not carry over.
        getUserRootFolder().deleteRecursively();
        getUserRootFolder().createDirectory();

        for (auto name : { "A", "B", "C" })
            writePreset ("Src/" + juce::String (name) + ".preset", "new " + juce::String (name));

        writePreset ("Dst/A.preset", "old A");
        writePreset ("Dst/B.preset", "old B");
        // Dst is shown so that listedNames reports the destination while the first question waits.
        view().showFolder (userNode ("Dst"));

        std::vector<LibraryFile::Ptr> sources;

        for (auto name : { "A", "B", "C" })
            sources.push_back (userNode ("Src/" + juce::String (name) + ".preset"));

        auto* move = drop (sources, userNode ("Dst"));

        // Before each answer the move must still be running, with its dialog visible and parented
        // to the editor; after the last one it must have finished.
        for (size_t i = 0; i < c.answers.size(); ++i)
        {
            ASSERT_FALSE (move->isFinished()) << "question " << i;
            ASSERT_NE (move->getDialog(), nullptr);
            ASSERT_TRUE (move->getDialog()->isVisible());
            ASSERT_EQ (move->getDialog()->getParentComponent(), &editor);

            if (i == 0)
            {
                EXPECT_TRUE (listedNames().contains ("C")) << "the view shows C moved while asking";
            }

            move->getDialog()->buttonClicked (move->getDialog()->getButton (c.answers[i]));
        }

        EXPECT_TRUE (move->isFinished());

        juce::StringArray src, dst;

        // Only presets directly inside each folder are read, and both lists are sorted so the
        // comparison does not depend on directory order.
        for (const auto& file : getUserRootFolder().getChildFile ("Src").findChildFiles (juce::File::findFiles, false, "*.preset"))
            src.add (file.getFileNameWithoutExtension());

        for (const auto& file : getUserRootFolder().getChildFile ("Dst").findChildFiles (juce::File::findFiles, false, "*.preset"))
            dst.add (file.getFileNameWithoutExtension() + "=" + file.loadFileAsString());

        src.sort (false);
        dst.sort (false);
        EXPECT_EQ (src.joinIntoString (","), c.srcAfter);
        EXPECT_EQ (dst.joinIntoString (","), c.dstAfter);
        EXPECT_TRUE (notices.isEmpty());
    }
}

TEST_F (LibraryFileOperationsTest, replacingAFolderThatIsNotEmptySaysSoAndKeepsBothFolders)
{
    writePreset ("Src/Pads/Soft.preset", "soft");
    writePreset ("Dst/Pads/Hard.preset", "hard");
    const auto before = listTree (getUserRootFolder());

    // A folder dropped onto a folder of the same name asks first. Replace is then refused because
    // the destination folder holds a preset, and both folders keep their content.
    auto* move = drop ({ userNode ("Src/Pads") }, userNode ("Dst"));
    ASSERT_NE (move->getDialog(), nullptr);
    move->getDialog()->buttonClicked (move->getDialog()->getButton (Move::replace));

    EXPECT_TRUE (move->isFinished());
    EXPECT_EQ (notices, juce::StringArray { "Could not move or copy file. (The folder \"Pads\" at the destination is not empty, so it was not replaced.)" });
    EXPECT_EQ (listTree (getUserRootFolder()), before);
    EXPECT_EQ (textOf (getUserRootFolder().getChildFile ("Src/Pads/Soft.preset")), "soft");
    EXPECT_EQ (textOf (getUserRootFolder().getChildFile ("Dst/Pads/Hard.preset")), "hard");
}

TEST_F (LibraryFileOperationsTest, theOverwriteQuestionOffersItsAnswersInActionOrder)
{
    writePreset ("Src/A.preset", "new");
    writePreset ("Dst/A.preset", "old");
    auto* move = drop ({ userNode ("Src/A.preset") }, userNode ("Dst"));

    auto* dialog = move->getDialog();
    ASSERT_NE (dialog, nullptr);
    juce::StringArray buttons;

    for (int i = 0; i < dialog->getNumButtons(); ++i)
        buttons.add (dialog->getButton (i)->getButtonText());

    // The five answers come in this order, and button 0, Abort, also answers Escape. The constants
    // Move::abort and its siblings are the indices the other tests pass to getButton.
    EXPECT_EQ (buttons, (juce::StringArray { "Abort", "Replace", "Replace All", "Skip", "Skip All" }));
    EXPECT_TRUE (dialog->getButton (0)->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (dialog->getTextComponent().getText().getText(), Move::overwriteQuestion);

    // A pending question closes without an answer when its view goes.
    manager.reset();
    EXPECT_EQ (editor.getNumChildComponents(), 0);
    EXPECT_EQ (textOf (getUserRootFolder().getChildFile ("Dst/A.preset")), "old");
}

// A move into a folder inside the node, into the node itself or into the folder it lies in moves
// nothing, as a drag given up where it started: the node is passed over without a notice, and
// the others dropped with it move.
TEST_F (LibraryFileOperationsTest, aNodeDroppedIntoItselfOrItsOwnFolderIsPassedOverWithoutANotice)
{
    writePreset ("Bass/Sub/low.preset", "low");
    writePreset ("Bass/high.preset", "high");
    writePreset ("mid.preset", "mid");
    const auto before = listTree (getUserRootFolder());

    // The pairs cover a folder into its own subfolder, a preset into the folder it lies in, a
    // folder into itself, and a folder into the root that holds it, given as "".
    for (const auto& [node, folder] : { std::pair { "Bass", "Bass/Sub" }, std::pair { "Bass/high.preset", "Bass" },
                                        std::pair { "Bass", "Bass" }, std::pair { "Bass", "" } })
    {
        SCOPED_TRACE (juce::String (node) + " into \"" + folder + "\"");
        auto* move = drop ({ userNode (node) }, userNode (folder));
        // Each such drop must finish at once without a question.
        EXPECT_TRUE (move->isFinished());
        EXPECT_EQ (move->getDialog(), nullptr);
    }

    EXPECT_EQ (listTree (getUserRootFolder()), before);
    EXPECT_TRUE (notices.isEmpty()) << notices.joinIntoString (" / ");

    // When nodes are dropped together, "mid" moves into Bass while "high", already there, is
    // passed over; both end up in Bass with their texts and no notice.
    drop ({ userNode ("mid.preset"), userNode ("Bass/high.preset") }, userNode ("Bass"));
    EXPECT_EQ (textOf (getUserRootFolder().getChildFile ("Bass/mid.preset")), "mid");
    EXPECT_EQ (textOf (getUserRootFolder().getChildFile ("Bass/high.preset")), "high");
    EXPECT_TRUE (notices.isEmpty()) << notices.joinIntoString (" / ");
}

TEST_F (LibraryFileOperationsTest, aFileFromTheDesktopIsCopiedWithTheLibrarysLineEnds)
{
    const auto outside = home.getRoot().getChildFile ("Downloaded.preset");
    const juce::String text ("<current>\n</current>\n");
    // replaceWithData writes the bytes as given, so the outside file holds plain "\n" line ends.
    outside.replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8());
    auto* user = treeItemFor (getUserRoot());
    // The user root's tree item must accept a file path from outside before its drop is used.
    ASSERT_TRUE (user->isInterestedInFileDrag ({ outside.getFullPathName() }));

    user->filesDropped ({ outside.getFullPathName() }, 0);

    EXPECT_EQ (outside.loadFileAsString(), "<current>\n</current>\n");
    // The source is left as it was, and the copy in the library has "\r\n" line ends, checked byte
    // for byte.
    EXPECT_EQ (test::bytesOf (getUserRootFolder().getChildFile ("Downloaded.preset")), "<current>\r\n</current>\r\n");
    EXPECT_TRUE (listedNames().contains ("Downloaded"));

    // The same file once more onto itself: the copy refuses without asking.
    auto* copy = drop ({ userNode ("Downloaded.preset") }, getUserRoot(), true);
    EXPECT_EQ (copy->getDialog(), nullptr);
    EXPECT_EQ (notices, juce::StringArray { "Could not move or copy file. (Source and destination are the same file.)" });
}

/** The read-only factory holds "Bright" and "Pads" (with "Soft" and "Deep/x"); each case drags
    one of them onto a folder of the user's as the tree drops it, with the user's folder holding
    what the case gives, and answers each question the drop asks. */
TEST_F (LibraryFileOperationsTest, nodesDraggedOutOfTheReadOnlyFactoryAreCopiedAsEachAnswerSaysAndStayThere)
{
    struct Case
    {
        const char* what;
        const char* dragged;               // in the factory
        const char* onto;                  // in the user's root
        std::vector<const char*> userHas;  // path=text, written before the drop
        std::vector<int> answers;          // one per question asked
        const char* question;              // the question's text, when one is asked
        std::vector<const char*> userGets; // the user's root afterwards, as contentOf lists it
    };

    // The two question texts: overwrite for a preset meeting a preset, merge for a folder meeting
    // a folder.
    const auto* const overwrite = Move::overwriteQuestion;
    const auto* const merge = Move::mergeQuestion;

    // With "a folder onto a folder, replaced", the user's Mine.preset survives, so replace merges
    // the factory folder into the user's folder instead of removing the user's folder first. Skip
    // All and Abort leave the user's folder as it was.
    const Case cases[] = {
        { "a preset", "Bright.preset", "", {}, {}, nullptr, { "Bright.preset=factory bright" } },
        { "a folder", "Pads", "", {}, {}, nullptr, { "Pads", "Pads/Deep", "Pads/Deep/x.preset=factory x", "Pads/Soft.preset=factory soft" } },
        { "a folder into a folder", "Pads", "Dst", { "Dst/" }, {}, nullptr, { "Dst", "Dst/Pads", "Dst/Pads/Deep", "Dst/Pads/Deep/x.preset=factory x", "Dst/Pads/Soft.preset=factory soft" } },
        { "a preset onto a preset, replaced", "Bright.preset", "", { "Bright.preset=mine" }, { Move::replace }, overwrite, { "Bright.preset=factory bright" } },
        { "a preset onto a preset, skipped", "Bright.preset", "", { "Bright.preset=mine" }, { Move::skip }, overwrite, { "Bright.preset=mine" } },
        { "a folder onto a folder, replaced", "Pads", "", { "Pads/Soft.preset=my soft", "Pads/Mine.preset=mine" }, { Move::replace }, merge, { "Pads", "Pads/Deep", "Pads/Deep/x.preset=factory x", "Pads/Mine.preset=mine", "Pads/Soft.preset=factory soft" } },
        { "a folder onto a folder, replaced all", "Pads", "", { "Pads/Soft.preset=my soft" }, { Move::replaceAll }, merge, { "Pads", "Pads/Deep", "Pads/Deep/x.preset=factory x", "Pads/Soft.preset=factory soft" } },
        { "a folder onto a folder, skipped", "Pads", "", { "Pads/Soft.preset=my soft" }, { Move::skipAll }, merge, { "Pads", "Pads/Soft.preset=my soft" } },
        { "a folder onto a folder, aborted", "Pads", "", { "Pads/Soft.preset=my soft" }, { Move::abort }, merge, { "Pads", "Pads/Soft.preset=my soft" } },
    };

    writeFactoryFile ("Bright.preset", "factory bright");
    writeFactoryFile ("Pads/Soft.preset", "factory soft");
    writeFactoryFile ("Pads/Deep/x.preset", "factory x");
    const auto factoryBefore = test::contentOf (factoryFolder());
    // The factory stays read-only for the whole loop, and its content is compared before and after
    // each drop.
    test::ScopedReadOnlyFolders readOnly { factoryFolder() };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        notices.clear();
        getUserRootFolder().deleteRecursively();
        getUserRootFolder().createDirectory();

        // An entry ending in "/" is made as a folder. Any other entry is split at its first "="
        // into a path and the preset text.
        for (const juce::String entry : c.userHas)
            if (entry.endsWith ("/"))
                getUserRootFolder().getChildFile (entry).createDirectory();
            else
                writePreset (entry.upToFirstOccurrenceOf ("=", false, false), entry.fromFirstOccurrenceOf ("=", false, false));

        // An empty onto name gives the user root as the destination.
        auto* move = drop ({ factoryNode (c.dragged) }, userNode (c.onto));

        for (size_t i = 0; i < c.answers.size(); ++i)
        {
            ASSERT_FALSE (move->isFinished()) << "question " << i;
            ASSERT_NE (move->getDialog(), nullptr);
            ASSERT_TRUE (move->getDialog()->isVisible());
            EXPECT_EQ (move->getDialog()->getTextComponent().getText().getText(), juce::String (c.question));
            move->getDialog()->buttonClicked (move->getDialog()->getButton (c.answers[i]));
        }

        EXPECT_TRUE (move->isFinished());
        // After the last answer the dialog is gone or hidden.
        EXPECT_TRUE (move->getDialog() == nullptr || ! move->getDialog()->isVisible());
        EXPECT_EQ (test::contentOf (getUserRootFolder()), juce::StringArray (c.userGets.data(), (int) c.userGets.size()));
        // The factory is unchanged after every case, so a drag out of it copies and never moves.
        EXPECT_EQ (test::contentOf (factoryFolder()), factoryBefore);
        EXPECT_TRUE (notices.isEmpty()) << notices.joinIntoString (" / ");
    }
}

// What cannot be done at all is refused before any question, and a refusal for a read-only
// place names that place; nothing changes. So are the menu's changes of a factory node, which the
// menu offers disabled.
TEST_F (LibraryFileOperationsTest, aRefusalComesBeforeAnyQuestionAndNamesTheReadOnlyPlace)
{
    writeFactoryFile ("Bright.preset", "factory bright");
    writeFactoryFile ("Pads/Soft.preset", "factory soft");
    writeFactoryFile ("Pads/Deep/x.preset", "factory x");
    writePreset ("Warm.preset", "warm");
    writePreset ("Pads/Soft.preset", "my soft");
    // A file where the factory has the folder "Deep", and a file "Pads" in Keys where the
    // factory's folder would land; both give the file-versus-folder refusals below.
    writePreset ("Pads/Deep", "a file where the factory has a folder");
    writePreset ("Keys/Pads", "a file where the factory's folder would go");
    const auto userBefore = test::contentOf (getUserRootFolder());
    const auto factoryBefore = test::contentOf (factoryFolder());
    test::ScopedReadOnlyFolders readOnly { factoryFolder() };

    struct Case
    {
        const char* what;
        std::function<Manager::PendingOperation*()> act;
        const char* notice;
    };

    // Drop cases return their Move; the trash case returns null, and the rename case returns a
    // Rename, which the cast below rejects.
    const Case cases[] = {
        { "a drop onto the factory", [&]
          { return drop ({ userNode ("Warm.preset") }, factoryRoot()); },
          "Nothing can be moved or copied into \"Factory\". It is read-only." },
        { "a drop onto a folder of the factory", [&]
          { return drop ({ userNode ("Warm.preset") }, factoryNode ("Pads")); },
          "Nothing can be moved or copied into \"Pads\". It lies in \"Factory\", which is read-only." },
        { "a folder where the user has a file of its name", [&]
          { return drop ({ factoryNode ("Pads") }, userNode ("Keys")); },
          "Could not move or copy file. (You cannot overwrite a file with a folder of the same name.)" },
        { "a folder whose copy meets a file inside", [&]
          { return drop ({ factoryNode ("Pads") }, getUserRoot()); },
          "Could not move or copy file. (You cannot overwrite a file with a folder of the same name.)" },
        { "the factory itself", [&]
          { return drop ({ factoryRoot() }, getUserRoot()); },
          "Could not move or copy file. (You cannot move this top level folder.)" },
        { "Move to Trash", [&]
          {
              // Trash runs no dialog, so there is no operation to return.
              Ops::performMenuItem (Ops::moveToTrashId, view(), factoryNode ("Pads/Soft.preset"));
              return nullptr; },
          "\"Soft\" cannot be moved to the trash. It lies in \"Factory\", which is read-only." },
        { "Rename", [&]
          { return chooseAndAnswer<Manager::Rename> (Ops::renameId, factoryNode ("Pads"), "Renamed"); },
          "\"Pads\" cannot be moved or renamed. It lies in \"Factory\", which is read-only." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        notices.clear();
        auto* operation = c.act();

        // Only drops are checked for having finished without a question; the dynamic_cast gives
        // null for null and for the rename.
        if (auto* move = dynamic_cast<Move*> (operation))
        {
            EXPECT_TRUE (move->isFinished());
            EXPECT_EQ (move->getDialog(), nullptr) << "no question is asked";
        }

        // Each case must give exactly its one notice and leave both the user's and the factory's
        // content as they were.
        EXPECT_EQ (notices, juce::StringArray { c.notice });
        EXPECT_EQ (test::contentOf (getUserRootFolder()), userBefore);
        EXPECT_EQ (test::contentOf (factoryFolder()), factoryBefore);
    }
}

TEST_F (LibraryFileOperationsTest, aDropWithoutDestinationIsLoggedAndMovesNothing)
{
    writePreset ("Warm.preset", "warm");
    // Clears errors logged before the drop, so the count below holds only this drop's errors.
    takePendingErrors();

    // A null destination is logged as an error instead of shown as a notice, and the preset stays.
    auto* move = drop ({ userNode ("Warm.preset") }, nullptr);

    EXPECT_TRUE (move->isFinished());
    EXPECT_TRUE (getUserRootFolder().getChildFile ("Warm.preset").existsAsFile());
    const auto errors = takePendingErrors();
    ASSERT_EQ (errors.size(), 1u);
    EXPECT_EQ (errors[0].message, Move::noDestinationMessage);
    EXPECT_TRUE (notices.isEmpty());
}

TEST_F (LibraryFileOperationsTest, aDragInsideTheTreeMovesTheSelectedRow)
{
    writePreset ("A.preset", "a");
    writePreset ("B.preset", "b");
    getUserRootFolder().getChildFile ("Dst").createDirectory();
    view().refresh();
    // The list's selected row, row 1, is what the drag carries; the test expects B to move and A
    // to stay.
    view().getList().selectRow (1);

    // Hovering over a folder does not select it: the list keeps showing the root.
    auto* userRootItem = view().getTree().getRootFileItem()->getSubItem (0);
    userRootItem->setOpen (true);
    auto* destination = subItemNamed (*userRootItem, "Dst");
    ASSERT_NE (destination, nullptr);
    // The drag is described as a "FileItem" coming from the list, which the folder item must
    // accept.
    const juce::DragAndDropTarget::SourceDetails details (juce::var ("FileItem"), &view().getList(), {});
    ASSERT_TRUE (destination->isInterestedInDragSource (details));

    // The hovered folder is only the destination; what moves is taken from the list's selection.
    destination->itemDropped (details, 0);

    EXPECT_TRUE (getUserRootFolder().getChildFile ("Dst/B.preset").existsAsFile());
    EXPECT_FALSE (getUserRootFolder().getChildFile ("B.preset").exists());
    EXPECT_TRUE (getUserRootFolder().getChildFile ("A.preset").existsAsFile());
    EXPECT_TRUE (notices.isEmpty());
}

TEST_F (LibraryFileOperationsTest, withoutAnEditorTheOperationsEndAndAreLogged)
{
    writePreset ("Src/A.preset", "new");
    writePreset ("Dst/A.preset", "old");
    // With the manager's component out of the editor, dialogs have nowhere to go.
    editor.removeChildComponent (manager->getComponent());
    takePendingErrors();

    // The rename and the clashing drop both end without asking and each logs one error, and the
    // destination keeps its old preset.
    Ops::performMenuItem (Ops::renameId, view(), userNode ("Src/A.preset"));
    EXPECT_TRUE (lastOperation<Manager::Rename>()->isFinished());
    auto* move = drop ({ userNode ("Src/A.preset") }, userNode ("Dst"));
    EXPECT_TRUE (move->isFinished());

    EXPECT_EQ (takePendingErrors().size(), 2u);
    EXPECT_EQ (textOf (getUserRootFolder().getChildFile ("Dst/A.preset")), "old");
}
} // namespace
} // namespace qvf

/*
 * Checks that a configuration target's preset menu and its next/previous steps follow one walk
 * order: in each root, its sub-folders by name, then its presets, then the next root, passing over
 * empty roots and folders. PresetWalkTest saves four presets into a user root, a Pads sub-folder
 * and a factory root, then remakes the target and its message-router proxy, so each test starts
 * with no current file and no pending errors. Tests build a ConfigurationTargetMenuView, read its
 * items or drive handleChoice, loadNext and loadPrevious, and compare the current file's name.
 * MemoryNode supplies an in-memory library that counts how often each folder is listed.
 */
#include "qvf_plugin/xci/widgets/topbar/ConfigurationTargetMenuView.h"

#include "qvf_core/OutsideXml.h"

#include "qvf_plugin/interthread/AutoMessageHandler.h"
#include "qvf_plugin/interthread/MessageNames.h"
#include "qvf_plugin/interthread/MessageRouterProxy.h"

#include "corelib/qvf_plugin/presets/PresetTargetFixture.h"
#include "corelib/qvf_plugin/presets/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace qvf
{
namespace
{
using test::takePendingErrors;

/** The example library: a and b in the user root, c in its sub-folder Pads, d in a second root
    that stands for the factory library. The real factory root is missing on a test machine: it
    sits between them as an empty root, which every walk must pass over. */
class PresetWalkTest : public test::PresetTargetFixture<PluginPresetConfigurationTarget>
{
protected:
    // The same current state is saved four times under different names. A second rebuild follows
    // the saves, so each test sees current() as "none" until it loads something.
    void SetUp() override
    {
        // Made before the first rebuild, so the root added there names a folder that exists and d
        // can be saved into it.
        factoryFolder().createDirectory();
        rebuild();
        ASSERT_TRUE (target->saveToFile (node ("a")).wasOk());
        ASSERT_TRUE (target->saveToFile (node ("b")).wasOk());
        ASSERT_TRUE (target->saveToFile (node ("c")).wasOk());
        ASSERT_TRUE (target->saveToFile (node ("d")).wasOk());
        rebuild();
        // Errors queued by setup are drained here, so a test's own takePendingErrors returns only
        // what that test caused.
        takePendingErrors();
    }

    juce::File factoryFolder() const { return home.getRoot().getChildFile ("factory"); }

    /** A target with no current file. */
    void rebuild()
    {
        // The old proxy is dropped before a new target is made, and a new one is made only after
        // the factory root has been added again.
        proxy.reset();
        makeTarget();
        target->addLibraryRoot (factoryFolder().getFullPathName(), "Factory Library", 0);
        proxy = std::make_unique<MessageRouterProxy> (router);
    }

    // Maps the test's one-letter names to library files: c goes in the user root's Pads folder,
    // which is created first, d goes in the factory root, and any other name goes straight into
    // the user root with ".preset" added.
    LibraryFile::Ptr node (const juce::String& name)
    {
        if (name == "c")
        {
            getUserRoot()->getChild ("Pads")->createFolder();
            return getUserRoot()->getChild ("Pads")->getChild ("c.preset");
        }

        if (name == "d")
            return target->getLibrary()->getChild ("factory")->getChild ("d.preset");

        return getUserRoot()->getChild (name + ".preset");
    }

    // "none" stands for no current file, so case tables can name that state like a preset.
    juce::String current() const
    {
        return target->getCurrentFile() != nullptr ? target->getCurrentFile()->getName() : juce::String ("none");
    }

    // "none" leaves the target as it is, so a caller needs a fresh rebuild to start with no
    // current file. The ASSERT inside a void helper returns only from this helper, not from the
    // test.
    void makeCurrent (const juce::String& name)
    {
        if (name != "none")
        {
            ASSERT_TRUE (target->loadFile (node (name)).wasOk());
        }
    }

    std::unique_ptr<MessageRouterProxy> proxy;
};

/** Every item of the menu, sub-menus included, as "id text", in the order shown. */
std::vector<juce::String> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<juce::String> items;

    // Passing true makes the iterator go into sub-menus, so a "[name]" entry is followed by that
    // sub-menu's items. Separators are skipped and never appear in expected lists.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
            continue;

        items.push_back (item.subMenu != nullptr ? "[" + item.text + "]" : juce::String (item.itemID) + " " + item.text);
    }

    return items;
}

// Ids 4 and 2 are the fixed items. Preset ids start at 10 and follow the walk: c in Pads (folders
// come first) is 10, a is 11, b is 12, and d in the factory root is 13. The empty root between
// them adds nothing.
TEST_F (PresetWalkTest, theMenuListsFoldersBeforePresetsWithIdsInWalkOrder)
{
    ConfigurationTargetMenuView view (target.get(), *proxy);

    const std::vector<juce::String> expected { "4 Manage...", "2 Refresh",
                                               "[User Presets]", "[Pads]", "10 c", "11 a", "12 b",
                                               "[Factory Presets]",
                                               "[Factory Library]", "13 d" };
    EXPECT_EQ (itemsOf (view.getMenu()), expected);
    EXPECT_EQ (test::fileNamesOf (view.getItemPresets()),
               (std::vector<juce::String> { "c.preset", "a.preset", "b.preset", "d.preset" }));
}

// From d, next wraps round to c, but previous from c stays on c and does not wrap. With no current
// file, next takes the first preset (c) and previous takes the last (d). Every case rebuilds, so
// "none" really has no current file.
TEST_F (PresetWalkTest, nextAndPreviousStepInMenuOrderWrapForwardAndStopAtTheFirst)
{
    struct Case
    {
        const char* from;
        bool forward;
        const char* expected;
    };

    for (const auto& c : { Case { "c", true, "a" }, Case { "a", true, "b" }, Case { "b", true, "d" },
                           Case { "d", true, "c" },
                           Case { "a", false, "c" }, Case { "b", false, "a" }, Case { "d", false, "b" },
                           Case { "c", false, "c" },
                           Case { "none", true, "c" }, Case { "none", false, "d" } })
    {
        SCOPED_TRACE (juce::String (c.from) + (c.forward ? " next" : " previous"));
        rebuild();
        makeCurrent (c.from);

        if (c.forward)
            target->loadNext();
        else
            target->loadPrevious();

        EXPECT_EQ (current(), c.expected);
    }
}

// Six named folders plus 24 "Pack" folders, 30 in all. The expected order sorts them with Pads
// case-insensitively, so "bass" comes before "Drums", and each folder's own preset comes before a,
// b and then d.
TEST_F (PresetWalkTest, subFoldersComeInNameOrderInTheMenuAndInNextAndPrevious)
{
    // Made in an order of their own, and so many that a file system seldom lists them by name.
    juce::StringArray made { "Vocals", "keys", "Drums", "Sub", "Folder A", "bass" };

    // Counts from 23 down to 0 so the packs are created in reverse. Zero-padding makes "Pack 03"
    // sort before "Pack 10" as text.
    for (int i = 24; --i >= 0;)
        made.add ("Pack " + juce::String (i).paddedLeft ('0', 2));

    for (const auto& folder : made)
    {
        ASSERT_TRUE (getUserRoot()->getChild (folder)->createFolder().wasOk());
        ASSERT_TRUE (target->saveToFile (getUserRoot()->getChild (folder)->getChild (folder + ".preset")).wasOk());
    }

    rebuild();
    auto byName = made;
    byName.add ("Pads");
    byName.sort (true);

    juce::StringArray onDisk;

    // The disk's own order for the top-level folders only; it is compared with byName to decide
    // whether this test can show anything.
    for (const auto& folder : getUserRootFolder().findChildFiles (juce::File::findDirectories, false, "*"))
        onDisk.add (folder.getFileName());

    // The menu's own order shows only where the disk's differs; a file system that happens to list
    // these by name leaves nothing to show (and is no fault of the code).
    if (onDisk == byName)
        GTEST_SKIP() << "the disk lists the folders by name already: nothing to show here";

    // The presets of the user root, folders first: the walk order of the menu and of next.
    juce::StringArray expected;

    for (const auto& folder : byName)
        expected.add (folder == "Pads" ? "c" : folder);

    expected.addArray ({ "a", "b", "d" });

    ConfigurationTargetMenuView view (target.get(), *proxy);
    juce::StringArray inMenu;

    for (auto* preset : view.getItemPresets())
        inMenu.add (preset->getName());

    EXPECT_EQ (inMenu, expected);

    juce::StringArray stepped;

    // Starts from no current file, so the first loadNext gives the first preset, and
    // expected.size() steps end on d.
    for (int i = 0; i < expected.size(); ++i)
    {
        target->loadNext();
        stepped.add (current());
    }

    EXPECT_EQ (stepped, expected);

    juce::StringArray steppedBack;

    // Each name is recorded before stepping back and inserted at the front, so the list ends in
    // forward order. The last loadPrevious happens on the first preset and stays there.
    for (int i = 0; i < expected.size(); ++i)
    {
        steppedBack.insert (0, current());
        target->loadPrevious();
    }

    EXPECT_EQ (steppedBack, expected);
}

// Without d, the factory root is empty and previous passes over it to b. With only c left, the
// last preset is in Pads. With nothing left, neither step loads anything.
TEST_F (PresetWalkTest, previousWithNoCurrentFileTakesTheLastPresetEvenWhenTheLastRootsAreEmpty)
{
    ASSERT_TRUE (node ("d")->erase().wasOk());
    rebuild();
    target->loadPrevious();
    EXPECT_EQ (current(), "b");

    for (auto name : { "a", "b" })
        ASSERT_TRUE (node (name)->erase().wasOk());

    rebuild();
    target->loadPrevious();
    EXPECT_EQ (current(), "c");

    ASSERT_TRUE (node ("c")->erase().wasOk());
    rebuild();
    target->loadPrevious();
    target->loadNext();
    EXPECT_EQ (current(), "none");
}

// The current file is removed from disk behind the target's back. The walk still places it by its
// folder: after c comes a, and before d comes b.
TEST_F (PresetWalkTest, aDeletedCurrentFileContinuesAroundItsFolder)
{
    makeCurrent ("c");
    getUserRootFolder().getChildFile ("Pads/c.preset").deleteFile();
    target->loadNext();
    EXPECT_EQ (current(), "a");

    ASSERT_TRUE (target->saveToFile (node ("c")).wasOk());
    getUserRootFolder().getChildFile ("Pads/c.preset").deleteFile();
    target->loadPrevious(); // up to Pads, before which the library has nothing
    EXPECT_EQ (current(), "c");

    makeCurrent ("d");
    factoryFolder().getChildFile ("d.preset").deleteFile();
    target->loadPrevious();
    EXPECT_EQ (current(), "b");
}

// The empty folder sorts before Pads and gets a sub-menu of its own, but it adds no preset item. A
// next followed by a previous must land back where it started.
TEST_F (PresetWalkTest, anEmptySubFolderShowsAsAnEmptyMenuAndIsPassedOver)
{
    getUserRootFolder().getChildFile ("Empty").createDirectory();
    rebuild();
    ConfigurationTargetMenuView view (target.get(), *proxy);

    const auto items = itemsOf (view.getMenu());
    EXPECT_NE (std::find (items.begin(), items.end(), "[Empty]"), items.end());
    EXPECT_EQ (view.getItemPresets().size(), 4);

    for (const auto& step : { std::pair { "c", "a" }, std::pair { "a", "c" } })
    {
        makeCurrent (step.first);
        target->loadNext();
        target->loadPrevious();
        EXPECT_EQ (current(), step.first);
    }
}

// shown is taken before the save. "0 First" sorts between c and a, so the live list moves a from
// index 1 to index 2. Id 11 (index 1) with the old list still loads a, while id 11 alone loads "0
// First".
TEST_F (PresetWalkTest, aChoiceLoadsThePresetItsItemShowedEvenAfterARebuild)
{
    ConfigurationTargetMenuView view (target.get(), *proxy);
    const auto shown = view.getItemPresets();

    // A preset saved while the menu is open shifts every id after it.
    ASSERT_TRUE (target->saveToFile (getUserRoot()->getChild ("0 First")).wasOk());
    EXPECT_EQ (view.getItemPresets()[1]->getName(), "0 First");

    view.handleChoice (11, shown);
    EXPECT_EQ (current(), "a");

    view.handleChoice (11);
    EXPECT_EQ (current(), "0 First");
}

// e.preset is copied on disk without the target knowing. Manage posts openPresetManager with the
// value "plugin_presets" and leaves the list at 4 items. Refresh posts refreshPresets with an
// empty value and relists, giving 5. Choice 0 posts nothing and loads nothing.
TEST_F (PresetWalkTest, theFixedItemsPostTheirMessagesAndRefreshRebuilds)
{
    ConfigurationTargetMenuView view (target.get(), *proxy);
    AutoMessageHandler<MessageRouter> handlers (router);
    std::vector<juce::String> received;
    handlers.addHandler (MessageNames::openPresetManager, [&] (const Msg& m)
                         { received.push_back ("manage " + m.value.toString()); });
    handlers.addHandler (MessageNames::refreshPresets, [&] (const Msg& m)
                         { received.push_back ("refresh " + m.value.toString()); });

    ASSERT_TRUE (getUserRootFolder().getChildFile ("a.preset").copyFileTo (getUserRootFolder().getChildFile ("e.preset")));
    view.handleChoice (ConfigurationTargetMenuView::manageId);
    EXPECT_EQ (view.getItemPresets().size(), 4);
    view.handleChoice (ConfigurationTargetMenuView::refreshId);
    EXPECT_EQ (view.getItemPresets().size(), 5);
    view.handleChoice (0);

    EXPECT_EQ (received, (std::vector<juce::String> { "manage plugin_presets", "refresh " }));
    EXPECT_EQ (current(), "none");
}

// A preset the user picks from the menu or reaches with an arrow that cannot be loaded is told
// once, with why, and changes nothing; a refusal of its text was told twice from the menu (by the
// reader and by the menu) and not at all from the arrows.
TEST_F (PresetWalkTest, aFailedLoadFromTheMenuOrTheArrowsIsToldOnceWithWhyAndChangesNothing)
{
    struct Row
    {
        const char* what;
        std::function<void (const juce::File&)> spoil;
        juce::String why;
        bool inTheWalk = true; // the arrows step over a file that is gone
    };

    // "gone" expects an empty reason, so its message need only end with ")."; the other rows
    // expect the reader's own reason text.
    const Row rows[] = {
        { "gone", [] (const juce::File& file)
          { file.deleteFile(); },
          {},
          false },
        { "not XML", [] (const juce::File& file)
          { file.replaceWithText ("not xml"); },
          OutsideXml::noElementReason },
        { "cut short inside its root's tag", [] (const juce::File& file)
          { file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <current"); },
          "it ends before its root element is complete" },
    };

    enum class Way
    {
        menu,
        arrow
    };

    for (const auto& row : rows)
    {
        for (const auto way : { Way::menu, Way::arrow })
        {
            if (way == Way::arrow && ! row.inTheWalk)
                continue;

            SCOPED_TRACE (juce::String (row.what) + (way == Way::menu ? ", from the menu" : ", by the arrow"));
            // Saved again on every pass, since the previous pass spoiled b.preset.
            ASSERT_TRUE (target->saveToFile (node ("b")).wasOk());
            ConfigurationTargetMenuView view (target.get(), *proxy);
            makeCurrent ("a");
            // The file is spoiled after the view is built, so b is still menu id 12 (c 10, a 11, b
            // 12) and is also the next step after a.
            row.spoil (getUserRootFolder().getChildFile ("b.preset"));
            // Drains what the save and load queued, so exactly one error must come from the failed
            // load.
            takePendingErrors();

            if (way == Way::menu)
                view.handleChoice (12);
            else
                target->loadNext();

            const auto errors = takePendingErrors();
            ASSERT_EQ (errors.size(), 1u);
            EXPECT_TRUE (errors[0].message.startsWith ("Error loading (")) << errors[0].message;
            EXPECT_TRUE (errors[0].message.endsWith (row.why + ").")) << errors[0].message;
            EXPECT_EQ (current(), "a");
        }
    }

    ConfigurationTargetMenuView view (target.get(), *proxy);
    // An id with no preset still reports one error, with a fixed reason.
    view.handleChoice (99); // no such item
    const auto errors = takePendingErrors();
    ASSERT_EQ (errors.size(), 1u);
    EXPECT_EQ (errors[0].message, "Error loading (No preset(s)).");
}

// With a null target the view shows only the fixed items. The two choices have no expectations, so
// the test passes as long as they run without failing.
TEST_F (PresetWalkTest, withoutATargetTheMenuHoldsOnlyTheFixedItemsAndDoesNothing)
{
    ConfigurationTargetMenuView view (nullptr, *proxy);
    EXPECT_EQ (itemsOf (view.getMenu()), (std::vector<juce::String> { "4 Manage...", "2 Refresh" }));
    view.handleChoice (ConfigurationTargetMenuView::manageId);
    view.handleChoice (10);
}

// onChange fires on a load and on a save, and the watcher shows the new name. Setting a name fires
// exactly once; setting the same name again does not fire.
TEST_F (PresetWalkTest, theLiveMetadataFollowsLoadsSavesAndEdits)
{
    auto watcher = target->createMetadataLive();
    int calls = 0;
    watcher->onChange = [&]
    { ++calls; };

    makeCurrent ("a");
    EXPECT_GT (calls, 0);
    EXPECT_EQ (watcher->getMetadata().getName(), "a");

    calls = 0;
    ASSERT_TRUE (target->saveToFile (getUserRoot()->getChild ("Bright")).wasOk());
    EXPECT_GT (calls, 0);
    EXPECT_EQ (watcher->getMetadata().getName(), "Bright");

    calls = 0;
    target->getCurrentMetadata().setName ("Edited");
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (shownName(), "Edited");
    target->getCurrentMetadata().setName ("Edited");
    EXPECT_EQ (calls, 1);
}

// Each case adds ab, which sorts between a and b. The step from c first makes the walk list the
// user root, so the next step from a must see the root's listing as it is after the addition.
TEST_F (PresetWalkTest, aPresetAddedToTheWalkedFolderAfterAStepIsReachedByTheNextStep)
{
    ConfigurationTargetMenuView view (target.get(), *proxy);
    const auto added = getUserRootFolder().getChildFile ("ab.preset");
    // Writes ab.preset by copying a's file directly, without going through the target.
    const auto writeOutside = [&]
    { ASSERT_TRUE (getUserRootFolder().getChildFile ("a.preset").copyFileTo (added)); };

    struct Case
    {
        const char* how;
        std::function<void()> add;
    };

    const Case cases[] = {
        { "saved", [&]
          { ASSERT_TRUE (target->saveToFile (getUserRoot()->getChild ("ab")).wasOk()); } },
        { "written outside, then \"notify/refresh_presets\"", [&]
          {
              writeOutside();
              // The same message the menu's Refresh posts, sent here through the proxy with an
              // empty value.
              proxy->sendMessage ({ router.getMessageId (MessageNames::refreshPresets), juce::var() });
          } },
        { "written outside, then the menu's Refresh", [&]
          {
              writeOutside();
              view.handleChoice (ConfigurationTargetMenuView::refreshId);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        // Each case starts with ab removed and the target refreshed, so it adds ab itself.
        added.deleteFile();
        target->refresh();

        // From c the walk climbs into the user root and keeps its listing: Pads, a, b.
        makeCurrent ("c");
        target->loadNext();
        ASSERT_EQ (current(), "a");

        c.add();
        makeCurrent ("a");
        target->loadNext();
        EXPECT_EQ (current(), "ab");
        target->loadPrevious();
        EXPECT_EQ (current(), "a");
    }
}

/** A read-only library in memory whose folders count how often they are listed. A folder holds
    its entries; an entry refers to its folder without holding it, so nothing keeps itself alive. */
class MemoryNode : public LibraryFile
{
public:
    using Counts = std::map<juce::String, int>;

    /** A root: its parent is the library's super root. */
    MemoryNode (const juce::String& nameToUse, LibraryFile::Ptr superRoot, Counts& countsToUse)
        : LibraryFile (std::move (superRoot)),
          name (nameToUse),
          folder (true),
          counts (countsToUse)
    {
    }

    // Returns the new folder, so a chain of calls goes one level deeper.
    MemoryNode* addFolder (const juce::String& folderName)
    {
        auto* added = new MemoryNode (folderName, this, true, counts);
        folders.add (added);
        return added;
    }

    // Returns this folder rather than a preset, so a chain can add presets and then a sub-folder
    // to the same folder.
    MemoryNode* addPresets (std::initializer_list<const char*> names, const juce::String& presetText)
    {
        for (auto* presetName : names)
        {
            auto* file = new MemoryNode (presetName, this, false, counts);
            file->text = presetText;
            files.add (file);
        }

        return this;
    }

    bool isFolder() const override { return folder; }
    bool isReadOnly() const override { return true; }
    // Only a root has no folder above it.
    bool isTopLevel() const override { return folderAbove == nullptr; }
    juce::String getFileName() const override { return name; }
    Ptr withName (const juce::String&) const override { return nullptr; }
    juce::Result create() override { return juce::Result::fail ("read-only"); }
    bool exists() const override { return true; }
    // Entries answer with their folder; a root defers to LibraryFile with the super root given to
    // its public constructor.
    Ptr getParent() const override { return folderAbove != nullptr ? Ptr (folderAbove) : LibraryFile::getParent(); }

    // Each listing counts against the folder's name. A full look at one folder calls both
    // getSubFolders and getFiles, which makes two counts.
    void getSubFolders (List& out) override
    {
        ++counts[name];
        out.addArray (folders);
    }

    void getFiles (List& out, const juce::String&) override
    {
        ++counts[name];
        out.addArray (files);
    }

    // Lookup by name always fails, so this library can only be reached by walking it.
    Ptr getChild (const juce::String&) override { return nullptr; }
    juce::Result read (juce::String& out) const override
    {
        out = text;
        return juce::Result::ok();
    }
    juce::Result write (const juce::String&) override { return juce::Result::fail ("read-only"); }
    juce::Result moveTo (const Ptr&) override { return juce::Result::fail ("read-only"); }
    juce::Result erase() override { return juce::Result::fail ("read-only"); }
    juce::Result createFolder() override { return juce::Result::fail ("read-only"); }
    juce::String getDescription() const override { return name; }
    Ptr withExtension (const juce::String&) const override { return nullptr; }
    // Identity is by object, so two nodes with the same name are still different nodes.
    bool isSameAs (const Ptr& other) const override { return other.get() == this; }

private:
    MemoryNode (const juce::String& nameToUse, MemoryNode* folderAboveToUse, bool isAFolder, Counts& countsToUse)
        : LibraryFile (nullptr),
          name (nameToUse),
          folder (isAFolder),
          folderAbove (folderAboveToUse),
          counts (countsToUse)
    {
    }

    juce::String name, text;
    bool folder;
    // Not owning: the parent holds its entries, and this pointer only points back to it.
    MemoryNode* folderAbove = nullptr;
    List folders, files;
    Counts& counts;
};

TEST_F (PresetWalkTest, everyStepListsEachFolderAtMostOnceAndFollowsTheMenu)
{
    const auto presetText = getUserRootFolder().getChildFile ("a.preset").loadFileAsString();
    MemoryNode::Counts counts;
    auto library = target->getLibrary();
    // The disk roots are replaced by memory roots. They are cleared again at the end, so the
    // library keeps no node that refers to the local counts.
    library->clearRoots();

    // Nested folders, empty folders and an empty root between two full ones.
    juce::ReferenceCountedObjectPtr<MemoryNode> first (new MemoryNode ("first", library, counts));
    first->addFolder ("Empty");
    // Keys holds k1, k2 and the folder Deep. Deep holds only Deeper, and Deeper holds d1.
    first->addFolder ("Keys")->addPresets ({ "k1", "k2" }, presetText)->addFolder ("Deep")->addFolder ("Deeper")->addPresets ({ "d1" }, presetText);
    first->addPresets ({ "f1", "f2", "f3" }, presetText);
    juce::ReferenceCountedObjectPtr<MemoryNode> empty (new MemoryNode ("empty", library, counts));
    empty->addFolder ("Nothing");
    juce::ReferenceCountedObjectPtr<MemoryNode> last (new MemoryNode ("last", library, counts));
    last->addPresets ({ "l1" }, presetText);

    for (auto* root : { first.get(), empty.get(), last.get() })
        library->addRoot (LibraryFile::Ptr (root));

    std::vector<juce::String> menuOrder;

    {
        // The view is scoped so it is gone before any step is counted.
        ConfigurationTargetMenuView view (target.get(), *proxy);

        for (auto* preset : view.getItemPresets())
            menuOrder.push_back (preset->getName());
    }

    // Folders come first at every level, so d1, three folders down inside Keys, comes before Keys'
    // own k1 and k2 and before first's presets. The empty root and its folder Nothing add nothing,
    // and then comes l1.
    ASSERT_EQ (menuOrder, (std::vector<juce::String> { "d1", "k1", "k2", "f1", "f2", "f3", "l1" }));

    const auto step = [&] (bool forward)
    {
        counts.clear();

        if (forward)
            target->loadNext();
        else
            target->loadPrevious();

        // Up to 2 counts per folder means each folder was fully listed at most once, once by
        // getSubFolders and once by getFiles.
        for (const auto& [folder, calls] : counts)
            EXPECT_LE (calls, 2) << folder << " was listed more than once in one step to " << current();

        return current();
    };

    // With no current file previous takes the last preset; from there back to the first, where it
    // stops, then forward to the last and around to the first again.
    std::vector<juce::String> backwards, forwards;

    // The first previous from no current file gives l1. Inserting each result at the front
    // rebuilds the menu order.
    for (size_t i = 0; i < menuOrder.size(); ++i)
        backwards.insert (backwards.begin(), step (false));

    EXPECT_EQ (backwards, menuOrder);
    EXPECT_EQ (step (false), menuOrder.front()) << "nothing comes before the first preset";

    // Starting from d1, seven steps give k1 through l1 and then wrap round to d1.
    for (size_t i = 0; i < menuOrder.size(); ++i)
        forwards.push_back (step (true));

    std::vector<juce::String> wrapped (menuOrder.begin() + 1, menuOrder.end());
    wrapped.push_back (menuOrder.front());
    EXPECT_EQ (forwards, wrapped);
    library->clearRoots();
}

// A state with no "__metadata" child gets one added and reads as "Untitled". An empty name also
// reads as "Untitled". Metadata over an invalid tree ignores setName.
TEST (ConfigMetadataTest, aStateWithoutMetadataIsUntitledAndGetsAnEmptyNode)
{
    juce::ValueTree state ("current");
    ConfigMetadata metadata (state, 4);
    EXPECT_EQ (metadata.getName(), "Untitled");
    EXPECT_TRUE (state.getChildWithName ("__metadata").isValid());

    metadata.setName ("");
    EXPECT_EQ (metadata.getName(), "Untitled");

    ConfigMetadata none ({}, 4);
    none.setName ("x");
    EXPECT_EQ (none.getName(), "Untitled");
}
} // namespace
} // namespace qvf

#include "qvf_plugin/xci/windows/manager/XciConfigurationManagerView.h"

#include "qvf_plugin/xci/builder/XmlComponentRegistry.h"
#include "qvf_plugin/xci/looks/ColourScheme.h"
#include "qvf_plugin/xci/widgets/topbar/ConfigurationTargetMenuView.h"

#include "corelib/qvf_plugin/xci/windows/manager/ManagerTestFixture.h"
#include "support/ComponentSnapshot.h"
#include "support/PinnedColourScheme.h"
#include "support/PopupMenuAccess.h"
#include "support/SyntheticMouse.h"

#include <functional>
#include <iterator>
#include <string_view>

namespace qvf
{
namespace
{
using test::listTree;

class ManagerViewTest : public test::ManagerTestFixture
{
protected:
    void SetUp() override
    {
        writePreset ("b.preset", "b");
        writePreset ("A.preset", "a");
        writePreset ("notes.txt", "not a preset");
        writePreset ("Pads/Deep/x.preset", "x");
        writePreset ("Pads/Soft.preset", "soft");
        getUserRootFolder().getChildFile ("Empty").createDirectory();
        factoryFolder().getChildFile ("Bright.preset").replaceWithText ("factory");
        makeManager();
    }

    /** True once the tree has placed its rows and their components. It does so asynchronously
        after it was built, and a rebuilt tree's rows all lie at the top until then. */
    bool treeIsLaidOut()
    {
        auto* root = view().getTree().getRootFileItem();
        const auto rows = root->getNumSubItems();
        return rows > 1 && root->getSubItem (rows - 1)->getItemPosition (false).getY() > 0;
    }

    /** True once every row of the tree lies right under the one before, the first at the top:
        the tree places its rows asynchronously after a folder opens, and until then new rows lie
        at the top and the tree keeps its old width. */
    static bool rowsArePlaced (juce::TreeView& tree)
    {
        int y = 0;

        for (int i = 0; i < tree.getNumRowsInTree(); ++i)
        {
            auto* item = tree.getItemOnRow (i);

            if (item->getItemPosition (false).getY() != y)
                return false;

            y += item->getItemHeight();
        }

        return y > 0;
    }

    /** Drags the factory's folder from the tree onto "User Presets" as the tree takes a drag:
        selected, so that the drag carries it, moved over the user root's row, dropped there. The
        outline shows the drop coming to "User Presets"; returns the operation the drop started. */
    Manager::MoveToDestination* dragFactoryFolderOntoUserPresets (const juce::String& folder)
    {
        auto& tree = view().getTree();
        view().refresh();

        if (treeItemFor (factoryNode (folder)) == nullptr || ! test::pumpUntil ([this]
                                                                                { return treeIsLaidOut(); }))
        {
            ADD_FAILURE() << "the tree does not show the factory's " << folder;
            return nullptr;
        }

        auto* userItem = dynamic_cast<Manager::LibraryFileTreeItem*> (tree.getRootFileItem()->getSubItem (0));
        const auto row = userItem->getItemPosition (true);
        const juce::DragAndDropTarget::SourceDetails details (juce::var ("FileItem"), &tree, row.getCentre().withX (row.getX() + 10));
        auto* operationBefore = view().getPendingOperations().getLast();

        tree.itemDragMove (details);
        EXPECT_EQ (tree.getShownDropTarget(), userItem) << "the outline shows the drop coming to User Presets";
        tree.itemDropped (details);

        auto* operation = view().getPendingOperations().getLast();
        return operation != operationBefore ? dynamic_cast<Manager::MoveToDestination*> (operation) : nullptr;
    }

    /** How many pixels of the colour lie inside the rectangle of the image. */
    static int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (test::coloursMatch (test::pixelAt (image, x, y), colour, 40))
                    ++count;

        return count;
    }

    /** For each column of a rendered row, the rows its letters cover: pixels much brighter than
        the row's top-left corner, which the centred text leaves bare. Empty where there are none. */
    static std::vector<juce::Range<int>> letterColumns (const juce::Image& image, juce::Rectangle<int> row)
    {
        const auto background = test::pixelAt (image, row.getX(), row.getY()).getBrightness();
        std::vector<juce::Range<int>> columns;

        for (int x = row.getX(); x < row.getRight(); ++x)
        {
            juce::Range<int> lit;

            for (int y = row.getY(); y < row.getBottom(); ++y)
                if (test::pixelAt (image, x, y).getBrightness() > background + 0.15f)
                    lit = lit.isEmpty() ? juce::Range<int> (y, y + 1) : lit.getUnionWith (juce::Range<int> (y, y + 1));

            columns.push_back (lit);
        }

        return columns;
    }

    /** The marks of a row: runs of lit columns, as the row's x range and the rows they cover. */
    struct Mark
    {
        juce::Range<int> columns, rows;
    };

    static std::vector<Mark> marksOf (const juce::Image& image, juce::Rectangle<int> row)
    {
        std::vector<Mark> marks;
        const auto columns = letterColumns (image, row);

        for (size_t i = 0; i < columns.size(); ++i)
        {
            if (columns[i].isEmpty())
                continue;

            const auto x = row.getX() + (int) i;

            if (marks.empty() || marks.back().columns.getEnd() != x)
                marks.push_back ({ { x, x + 1 }, columns[i] });
            else
                marks.back() = { marks.back().columns.withEnd (x + 1), marks.back().rows.getUnionWith (columns[i]) };
        }

        return marks;
    }

    /** True when the row's text ends in three dots, inside the row: its last two marks are dots
        (each no taller and no wider than a third of the text's height, on one line), and where a
        third lies, as far before them as they lie apart give or take the column a dot drawn between
        pixels may shift by, nothing reaches above that line (a dot may touch the letter before it).
        A letter cut off at the row's edge is as tall as letters are, and reaches the edge. */
    static bool endsInEllipsis (const juce::Image& image, juce::Rectangle<int> row)
    {
        const auto marks = marksOf (image, row);

        if (marks.size() < 3)
            return false;

        auto text = marks.front().rows;

        for (const auto& mark : marks)
            text = text.getUnionWith (mark.rows);

        const auto& last = marks[marks.size() - 1];
        const auto& second = marks[marks.size() - 2];
        const auto isDot = [&text, &last] (const Mark& mark)
        {
            return mark.rows.getLength() * 3 <= text.getLength() && mark.columns.getLength() * 3 <= text.getLength()
                   && mark.rows.getEnd() == last.rows.getEnd();
        };

        if (! isDot (last) || ! isDot (second) || last.columns.getEnd() >= row.getRight())
            return false;

        const auto columns = letterColumns (image, row);
        const auto period = last.columns.getStart() - second.columns.getStart();
        const auto dotWidth = juce::jmin (last.columns.getLength(), second.columns.getLength());
        const auto isDotColumn = [&] (int x)
        {
            if (x < row.getX())
                return false;

            const auto& lit = columns[(size_t) (x - row.getX())];
            return ! lit.isEmpty() && lit.getStart() >= last.rows.getStart() - 1;
        };

        for (auto start = second.columns.getStart() - period - 1; start <= second.columns.getStart() - period + 1; ++start)
        {
            auto found = true;

            for (auto x = start; x < start + dotWidth; ++x)
                found = found && isDotColumn (x);

            if (found)
                return true;
        }

        return false;
    }
};

TEST_F (ManagerViewTest, theFactoryRegistersTheTypeAndBuildsAHiddenWindowOnThePluginPresets)
{
    ensureXmlComponentTypesRegistered();
    ASSERT_TRUE (findXmlComponentFactory ("configuration_manager_view"));
    EXPECT_EQ (manager->getTarget(), target.get());
    EXPECT_EQ (manager->getComponent(), &manager->getWindow());
    EXPECT_EQ (manager->getWindow().getContent(), manager.get());
    EXPECT_EQ (manager->getWindow().title, "Plugin Presets");
    EXPECT_EQ (manager->getWindow().backgroundColour, schemeBackground.withMultipliedBrightness (0.2f));
    EXPECT_EQ (view().getBounds(), manager->getLocalBounds());
}

TEST_F (ManagerViewTest, theTreeShowsTheRootsAndTheFirstRootsPresetsSorted)
{
    EXPECT_EQ (rootNames(), (juce::StringArray { "User Presets", "Factory Presets", "Factory" }));
    EXPECT_TRUE (view().getCurrentFolder()->isSameAs (getUserRoot()));
    EXPECT_EQ (listedNames(), (juce::StringArray { "A", "b" }));
    EXPECT_EQ (view().getTree().getNumSelectedItems(), 1);

    view().showFolder (userNode ("Pads/Deep"));
    EXPECT_EQ (listedNames(), juce::StringArray { "x" });
    auto* selected = dynamic_cast<Manager::LibraryFileTreeItem*> (view().getTree().getSelectedItem (0));
    ASSERT_NE (selected, nullptr);
    EXPECT_TRUE (selected->getNode()->isSameAs (userNode ("Pads/Deep")));

    // A click on a tree item shows its folder.
    auto* factoryItem = view().getTree().getRootFileItem()->getSubItem (2);
    factoryItem->setSelected (true, true);
    EXPECT_EQ (listedNames(), juce::StringArray { "Bright" });
}

TEST_F (ManagerViewTest, atThreeHundredWideTheTreeTakesATheFirstThirdAndADividerSeparatesTheList)
{
    view().setBounds (0, 0, 300, 200);
    EXPECT_EQ (view().getTree().getBounds(), juce::Rectangle<int> (0, 0, 95, 200));
    EXPECT_EQ (view().getList().getBounds(), juce::Rectangle<int> (105, 0, 195, 200));

    view().showFolder (userNode ("Empty"));
    const auto image = test::renderComponent (view());
    EXPECT_TRUE (test::coloursMatch (test::pixelAt (image, 99, 100), schemeBackground));
    EXPECT_GT (countPixels (image, view().getList().getBounds(), schemeText), 0) << "Empty Folder";

    view().showFolder (getUserRoot());
    const auto listed = test::renderComponent (view());
    EXPECT_EQ (countPixels (listed, view().getList().getBounds().withTrimmedTop (40), schemeText), 0);
}

TEST_F (ManagerViewTest, aNameTooLongForItsRowEndsInAnEllipsisAndAShortOneIsShownWhole)
{
    writePreset ("A Preset Name Far Too Long For The List Row.preset", "long");
    view().setBounds (0, 0, 255, 200);
    view().refresh();
    ASSERT_TRUE (test::pumpUntil ([this]
                                  { return treeIsLaidOut(); }));
    const auto longRow = listedNames().indexOf ("A Preset Name Far Too Long For The List Row");
    ASSERT_GE (longRow, 0);
    const auto image = test::renderComponent (view());

    const auto listRow = [this] (int row)
    { return view().getList().getRowPosition (row, true) + view().getList().getPosition(); };
    const auto treeRow = [this] (int index)
    {
        return view().getTree().getRootFileItem()->getSubItem (index)->getItemPosition (true) + view().getTree().getPosition();
    };

    struct Case
    {
        const char* row;
        juce::Rectangle<int> area;
        bool elided;
    };

    // The tree is 80 wide here: "Factory Presets" does not fit it, "Factory" does.
    for (const auto& c : { Case { "list: long", listRow (longRow), true },
                           Case { "list: b", listRow (listedNames().indexOf ("b")), false },
                           Case { "tree: Factory Presets", treeRow (1), true },
                           Case { "tree: Factory", treeRow (2), false } })
    {
        SCOPED_TRACE (c.row);
        ASSERT_GT (marksOf (image, c.area).size(), 1u) << "the probe finds the row's text";
        EXPECT_EQ (endsInEllipsis (image, c.area), c.elided);
    }
}

TEST_F (ManagerViewTest, theTreeListsSubFoldersInNameOrderWhateverOrderTheDiskKeeps)
{
    juce::StringArray expected { "Empty", "Pads" };

    for (auto name : { "Vocals", "keys", "Drums", "Sub", "Folder A", "bass" })
    {
        getUserRootFolder().getChildFile (name).createDirectory();
        expected.add (name);
    }

    for (int i = 24; --i >= 0;)
    {
        const auto name = "Pack " + juce::String (i).paddedLeft ('0', 2);
        getUserRootFolder().getChildFile (name).createDirectory();
        expected.add (name);
    }

    expected.sort (true);
    view().refresh();
    auto* user = view().getTree().getRootFileItem()->getSubItem (0);
    user->setOpen (true);

    juce::StringArray shown;

    for (int i = 0; i < user->getNumSubItems(); ++i)
        if (auto* item = dynamic_cast<Manager::LibraryFileTreeItem*> (user->getSubItem (i)))
            shown.add (item->getNode()->getFileName());

    EXPECT_EQ (shown, expected);
}

TEST_F (ManagerViewTest, openSubFoldersNeverScrollTheTreeSidewaysAndEveryRowFitsOrEndsInAnEllipsis)
{
    writePreset ("Pads/Deep/Deeper/Deepest/y.preset", "y");
    writePreset ("Pads/Deep/Strings Recorded In A Hall Far Away/z.preset", "z");

    const std::vector<const char*> deepFolders { "User Presets", "User Presets/Pads", "User Presets/Pads/Deep", "User Presets/Pads/Deep/Deeper" };

    struct Case
    {
        const char* what;
        int viewWidth;                     // 0: as the window shows it in the editor
        std::vector<const char*> expanded; // folders whose open buttons are clicked, in order
    };

    for (const auto& c : { Case { "one sub-folder open, the window as the editor shows it", 0, { "User Presets", "User Presets/Pads" } },
                           Case { "three levels open in a narrow tree", 255, deepFolders },
                           Case { "three levels open in a wide tree", 600, deepFolders } })
    {
        SCOPED_TRACE (c.what);
        makeManager();

        if (c.viewWidth == 0)
            open();
        else
            view().setBounds (0, 0, c.viewWidth, 200);

        auto& tree = view().getTree();
        auto& rows = *tree.getViewport()->getViewedComponent();
        ASSERT_TRUE (test::pumpUntil ([&tree]
                                      { return rowsArePlaced (tree); }));

        for (const auto* path : c.expanded)
        {
            juce::TreeViewItem* item = tree.getRootFileItem();

            for (const auto& name : juce::StringArray::fromTokens (path, "/", {}))
            {
                juce::TreeViewItem* shown = nullptr;

                for (int i = 0; item != nullptr && i < item->getNumSubItems(); ++i)
                    if (auto* sub = dynamic_cast<Manager::LibraryFileTreeItem*> (item->getSubItem (i)); sub->getNode()->getName() == name)
                        shown = sub;

                item = shown;
            }

            ASSERT_NE (item, nullptr) << path;
            ASSERT_FALSE (item->isOpen()) << path;

            // A click on the folder's open button, left of its name.
            const auto place = item->getItemPosition (false);
            const juce::Point<float> button ((float) place.getX() - (float) tree.getIndentSize() * 0.5f,
                                             (float) place.getCentreY());
            const auto click = test::makeMouseEvent (rows, button, button);
            rows.mouseDown (click);
            rows.mouseUp (click);
            ASSERT_TRUE (item->isOpen()) << path;
            ASSERT_TRUE (test::pumpUntil ([&tree]
                                          { return rowsArePlaced (tree); }));
        }

        auto* viewport = tree.getViewport();
        EXPECT_FALSE (viewport->getHorizontalScrollBar().isVisible());

        // A preset dragged along the tree's right edge, down to the last row, as a person aims at a
        // folder, and a sideways turn of the wheel: neither moves the rows sideways.
        const auto lastRow = tree.getItemOnRow (tree.getNumRowsInTree() - 1)->getItemPosition (true);

        for (int y = 0; y < lastRow.getBottom(); y += 4)
            tree.itemDragMove ({ juce::var ("FileItem"), &view().getList(), { tree.getWidth() - 2, y } });

        tree.itemDragExit ({ juce::var ("FileItem"), &view().getList(), { tree.getWidth() - 2, lastRow.getBottom() } });
        juce::MouseWheelDetails sideways {};
        sideways.deltaX = -0.5f;
        viewport->mouseWheelMove (test::makeMouseEvent (*viewport, { 10.0f, 10.0f }), sideways);
        EXPECT_EQ (viewport->getViewPositionX(), 0);

        const auto image = test::renderComponent (view());
        int elided = 0;

        for (int i = 0; i < tree.getNumRowsInTree(); ++i)
        {
            auto* item = dynamic_cast<Manager::LibraryFileTreeItem*> (tree.getItemOnRow (i));
            ASSERT_NE (item, nullptr);
            const auto name = item->getNode()->getName();
            SCOPED_TRACE (name);
            const auto row = (item->getItemPosition (true).withHeight (item->getItemHeight()) + tree.getPosition())
                                 .getIntersection (tree.getBounds());
            const auto marks = marksOf (image, row);
            ASSERT_FALSE (marks.empty()) << "the probe finds the row's text";
            EXPECT_LT (marks.back().columns.getEnd(), row.getRight()) << "no letter is cut at the tree's edge";

            // What the row shows of its name: all of it when it fits, else its start and "...". A
            // name within a pixel or two of the room may go either way.
            const auto room = (float) (viewport->getViewWidth() - item->getItemPosition (false).getX() - Manager::LibraryFileTreeItem::nameInset);
            const auto width = juce::Font (Manager::LibraryFileTreeItem::nameFontHeight).getStringWidthFloat (name);

            if (std::abs (width - room) >= 2.0f)
            {
                EXPECT_EQ (endsInEllipsis (image, row), width > room) << "room " << room << ", name " << width;
            }

            elided += width > room + 2.0f ? 1 : 0;
        }

        EXPECT_GT (elided, 0) << "the case has names too long for their rows";
    }
}

TEST_F (ManagerViewTest, aDragNearTheTreesTopOrBottomEdgeScrollsItUpOrDown)
{
    for (int i = 0; i < 30; ++i)
        getUserRootFolder().getChildFile ("Folder " + juce::String (i).paddedLeft ('0', 2)).createDirectory();

    writePreset ("Pads/Deep/Deeper/y.preset", "y");
    view().setBounds (0, 0, 255, 120);
    view().refresh();
    auto& tree = view().getTree();
    ASSERT_NE (treeItemFor (userNode ("Pads/Deep/Deeper")), nullptr);
    ASSERT_TRUE (test::pumpUntil ([&tree]
                                  { return rowsArePlaced (tree); }));
    auto* viewport = tree.getViewport();
    ASSERT_TRUE (viewport->getVerticalScrollBar().isVisible()) << "more rows than the tree shows";
    ASSERT_GT (viewport->getViewedComponent()->getWidth(), viewport->getViewWidth()) << "the rows' holder reaches past the tree";

    // At the right edge too: up and down, never sideways.
    const auto dragAt = [&] (int x, int y)
    {
        for (int step = 0; step < 20; ++step)
            tree.itemDragMove ({ juce::var ("FileItem"), &view().getList(), { x, y } });

        tree.itemDragExit ({ juce::var ("FileItem"), &view().getList(), { x, y } });
    };

    for (const auto x : { tree.getWidth() / 2, tree.getWidth() - 2 })
    {
        SCOPED_TRACE (x);
        dragAt (x, tree.getHeight() - 3);
        EXPECT_GT (viewport->getViewPositionY(), 0);
        EXPECT_EQ (viewport->getViewPositionX(), 0);

        dragAt (x, 2);
        EXPECT_EQ (viewport->getViewPositionY(), 0);
        EXPECT_EQ (viewport->getViewPositionX(), 0);
    }
}

TEST_F (ManagerViewTest, aDropGoesIntoTheFolderUnderThePointerOpenOrClosedWhereverInItsRow)
{
    view().setBounds (0, 0, 300, 200);
    ASSERT_NE (treeItemFor (userNode ("Pads/Deep")), nullptr); // Pads open, Deep and Empty closed
    auto& tree = view().getTree();
    auto& list = view().getList();

    struct Case
    {
        const char* folder;
        float rowFraction; // where in the folder's row the pointer is, top to bottom
    };

    int moved = 0;

    for (const auto& c : { Case { "Pads", 0.5f }, Case { "Pads", 0.1f }, Case { "Pads", 0.9f },
                           Case { "Empty", 0.1f }, Case { "Pads/Deep", 0.9f }, Case { "Pads/Deep", 0.5f } })
    {
        SCOPED_TRACE (juce::String (c.folder) + " at " + juce::String (c.rowFraction));
        const auto name = "moved " + juce::String (++moved);
        writePreset (name + ".preset", name);
        view().refresh();
        ASSERT_TRUE (test::pumpUntil ([this]
                                      { return treeIsLaidOut(); }));
        view().showFolder (getUserRoot());
        list.selectRow (listedNames().indexOf (name));

        auto* folderItem = subItemNamed (*tree.getRootFileItem()->getSubItem (0), juce::String (c.folder).upToFirstOccurrenceOf ("/", false, false));

        if (folderItem != nullptr && juce::String (c.folder).contains ("/"))
            folderItem = subItemNamed (*folderItem, juce::String (c.folder).fromFirstOccurrenceOf ("/", false, false));

        ASSERT_NE (folderItem, nullptr);
        ASSERT_TRUE (test::pumpUntil ([folderItem]
                                      { return folderItem->getItemPosition (false).getY() > 0; }))
            << "the tree places its rows";
        const auto row = folderItem->getItemPosition (true);
        const juce::Point<int> pointer (row.getX() + 10, row.getY() + juce::roundToInt (c.rowFraction * (float) folderItem->getItemHeight()));
        const juce::DragAndDropTarget::SourceDetails details (juce::var ("FileItem"), &list, pointer);

        tree.itemDragMove (details);
        EXPECT_EQ (tree.getShownDropTarget(), folderItem);
        notices.clear();
        tree.itemDropped (details);
        EXPECT_EQ (tree.getShownDropTarget(), nullptr);

        EXPECT_TRUE (getUserRootFolder().getChildFile (c.folder).getChildFile (name + ".preset").existsAsFile());
        EXPECT_FALSE (getUserRootFolder().getChildFile (name + ".preset").exists());
        EXPECT_TRUE (notices.isEmpty()) << notices.joinIntoString (" / ");
    }
}

// A factory folder dragged onto "User Presets" is copied there, and stays in the factory, which
// is read-only: at once where the user has no folder of its name, and after the question where the
// user has one, into it on Replace (the user's own presets there stay).
TEST_F (ManagerViewTest, aFactoryFolderDraggedOntoUserPresetsIsCopiedThereAndStaysInTheFactory)
{
    writeFactoryFile ("Pads/Soft.preset", "factory soft");
    writeFactoryFile ("Pads/Warm.preset", "factory warm");
    writeFactoryFile ("Leads/Lead.preset", "factory lead");
    const auto factoryBefore = test::contentOf (factoryFolder());
    test::ScopedReadOnlyFolders readOnly { factoryFolder() };
    view().setBounds (0, 0, 300, 300);

    auto* copy = dragFactoryFolderOntoUserPresets ("Leads");
    ASSERT_NE (copy, nullptr);
    EXPECT_TRUE (copy->isFinished()) << "no question where nothing is in the way";

    copy = dragFactoryFolderOntoUserPresets ("Pads");
    ASSERT_NE (copy, nullptr);
    ASSERT_NE (copy->getDialog(), nullptr);
    ASSERT_EQ (copy->getDialog()->getParentComponent(), &editor);
    EXPECT_EQ (copy->getDialog()->getTextComponent().getText().getText(), juce::String (Manager::MoveToDestination::mergeQuestion));
    copy->getDialog()->buttonClicked (copy->getDialog()->getButton (Manager::MoveToDestination::replace));
    EXPECT_TRUE (copy->isFinished());

    EXPECT_EQ (test::contentOf (getUserRootFolder().getChildFile ("Leads")), juce::StringArray { "Lead.preset=factory lead" });
    EXPECT_EQ (test::contentOf (getUserRootFolder().getChildFile ("Pads")),
               (juce::StringArray { "Deep", "Deep/x.preset=x", "Soft.preset=factory soft", "Warm.preset=factory warm" }));
    EXPECT_EQ (test::contentOf (factoryFolder()), factoryBefore);
    EXPECT_TRUE (notices.isEmpty()) << notices.joinIntoString (" / ");

    // The tree shows the copy under "User Presets", and the factory as it was.
    auto* root = view().getTree().getRootFileItem();
    auto* userItem = root->getSubItem (0);
    auto* factoryItem = subItemNamed (*root, "factory");
    ASSERT_NE (factoryItem, nullptr);
    userItem->setOpen (true);
    factoryItem->setOpen (true);
    EXPECT_NE (subItemNamed (*userItem, "Leads"), nullptr);
    EXPECT_NE (subItemNamed (*factoryItem, "Leads"), nullptr);
    EXPECT_NE (subItemNamed (*factoryItem, "Pads"), nullptr);
}

TEST_F (ManagerViewTest, aFolderWithoutPresetsListsNothing)
{
    for (auto path : { "Empty", "Pads" })
    {
        view().showFolder (userNode (path));
        EXPECT_EQ (listedNames(), (juce::String (path) == "Pads" ? juce::StringArray { "Soft" } : juce::StringArray()));
    }

    view().showFolder (userNode ("Empty"));
    EXPECT_EQ (view().getNumRows(), 0);
    writePreset ("Empty/New.preset", "n");
    view().refresh();
    EXPECT_EQ (listedNames(), juce::StringArray { "New" });
}

TEST_F (ManagerViewTest, rowHeightIsTakenOnlyAboveEight)
{
    struct Case
    {
        juce::var setting;
        int expected;
    };

    for (const auto& c : { Case { juce::var(), 16 }, Case { "8", 16 }, Case { 8, 16 }, Case { "8.5", 8 },
                           Case { 20, 20 }, Case { "20", 20 }, Case { "tall", 16 }, Case { -3, 16 } })
    {
        SCOPED_TRACE (c.setting.toString());
        makeManager (c.setting.isVoid() ? Settings {}
                                        : Settings { { "row_height", c.setting } });
        EXPECT_EQ (view().getList().getRowHeight(), c.expected);
        EXPECT_EQ (view().getTree().getRootFileItem()->getSubItem (0)->getItemHeight(), c.expected);
        auto* root = view().getTree().getRootFileItem();
        ASSERT_TRUE (test::pumpUntil ([this]
                                      { return treeIsLaidOut(); }));
        EXPECT_EQ (root->getSubItem (1)->getItemPosition (true).getY() - root->getSubItem (0)->getItemPosition (true).getY(),
                   c.expected)
            << "the tree is laid out with the height configure took";
    }
}

TEST_F (ManagerViewTest, reopeningForTheSameTargetKeepsTreeSelectionAndRow)
{
    EXPECT_FALSE (manager->getWindow().isVisible());
    open();
    EXPECT_TRUE (manager->getWindow().isVisible());

    auto* shownView = &view();
    view().showFolder (userNode ("Pads/Deep"));
    view().showFolder (getUserRoot());
    view().getList().selectRow (1);
    manager->getWindow().setVisible (false);

    open();
    EXPECT_EQ (&view(), shownView);
    EXPECT_TRUE (view().getCurrentFolder()->isSameAs (getUserRoot()));
    EXPECT_EQ (view().getList().getSelectedRow(), 1);
    auto* pads = subItemNamed (*view().getTree().getRootFileItem()->getSubItem (0), "Pads");
    ASSERT_NE (pads, nullptr);
    EXPECT_EQ (pads->getUniqueName(), getUserRootFolder().getChildFile ("Pads").getFullPathName());
    EXPECT_TRUE (pads->isOpen());
}

TEST_F (ManagerViewTest, anUnknownTagLeavesTheWindowAsItWas)
{
    open ("no_such_target");
    EXPECT_FALSE (manager->getWindow().isVisible());

    open();
    auto* shownView = &view();
    open ("no_such_target");
    EXPECT_TRUE (manager->getWindow().isVisible());
    EXPECT_EQ (&view(), shownView);
    EXPECT_EQ (manager->getTarget(), target.get());
}

TEST_F (ManagerViewTest, theMenusManageItemShowsTheWindow)
{
    ConfigurationTargetMenuView menu (target.get(), proxy);
    menu.handleChoice (ConfigurationTargetMenuView::manageId);
    EXPECT_TRUE (manager->getWindow().isVisible());
}

TEST_F (ManagerViewTest, aRefreshKeepsOpenFoldersAndTheSelectionAndReadsTheLibraryAgain)
{
    view().showFolder (userNode ("Pads/Deep"));
    writePreset ("Pads/Deep/y.preset", "y");
    getUserRootFolder().getChildFile ("Pads/Later").createDirectory();

    target->refresh(); // what a save or "notify/refresh_presets" does

    EXPECT_EQ (listedNames(), (juce::StringArray { "x", "y" }));
    auto* pads = subItemNamed (*view().getTree().getRootFileItem()->getSubItem (0), "Pads");
    ASSERT_NE (pads, nullptr);
    EXPECT_TRUE (pads->isOpen());
    EXPECT_EQ (pads->getNumSubItems(), 2);
    auto* selected = dynamic_cast<Manager::LibraryFileTreeItem*> (view().getTree().getSelectedItem (0));
    ASSERT_NE (selected, nullptr);
    EXPECT_TRUE (selected->getNode()->isSameAs (userNode ("Pads/Deep")));
}

// "Refresh" kept the selected row's number, so another preset came up selected when the listing
// had changed above it. The selection follows the preset while the folder holds it.
TEST_F (ManagerViewTest, aRefreshKeepsTheSamePresetSelectedWhileTheFolderHoldsIt)
{
    const auto root = getUserRootFolder();

    struct Case
    {
        const char* change;
        std::function<bool()> make;
        const char* selectedAfter; // empty: nothing
    };

    for (const auto& c : { Case { "nothing", []
                                  { return true; },
                                  "b" },
                           Case { "a preset added before it", [&]
                                  { return root.getChildFile ("0 First.preset").replaceWithText ("0"); },
                                  "b" },
                           Case { "a preset added after it", [&]
                                  { return root.getChildFile ("z.preset").replaceWithText ("z"); },
                                  "b" },
                           Case { "the preset before it removed", [&]
                                  { return root.getChildFile ("A.preset").deleteFile(); },
                                  "b" },
                           Case { "it removed", [&]
                                  { return root.getChildFile ("b.preset").deleteFile(); },
                                  "" },
                           Case { "it renamed elsewhere", [&]
                                  { return root.getChildFile ("b.preset").moveFileTo (root.getChildFile ("0 b.preset")); },
                                  "" } })
    {
        SCOPED_TRACE (c.change);
        ASSERT_TRUE (root.deleteRecursively());
        writePreset ("A.preset", "a");
        writePreset ("b.preset", "b");
        view().refresh();
        ASSERT_EQ (listedNames(), (juce::StringArray { "A", "b" }));
        view().getList().selectRow (1);

        ASSERT_TRUE (c.make());
        using Ops = Manager::LibraryFileOperations;
        Ops::performMenuItem (Ops::refreshId, view(), getUserRoot());

        juce::StringArray selected;

        for (int i = 0; i < view().getList().getNumSelectedRows(); ++i)
            selected.add (view().getFile (view().getList().getSelectedRow (i))->getName());

        EXPECT_EQ (selected.joinIntoString ("|"), c.selectedAfter) << "listed: " << listedNames().joinIntoString ("|");
    }
}

// Shift+F10 is the keyboard's way to the context menu of the folder or row that holds the
// selection, opened below that item wherever the pointer is, with the same items a click offers,
// each acting on that item. With nothing selected, nothing opens.
// The pop-up menus take the display's keyboard, and the pointer moves: the case runs alone.
using ManagerViewOnDesktopTest = ManagerViewTest;

TEST_F (ManagerViewOnDesktopTest, shiftF10OpensTheContextMenuOfTheSelectedFolderOrRowBelowIt)
{
    editor.setTopLeftPosition (300, 200);
    editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor.setVisible (true);
    open();
    auto& list = view().getList();
    auto& tree = view().getTree();
    const auto pointerAway = test::parkPointer();

    const auto pressShiftF10 = [&]
    {
        auto* peer = editor.getPeer();
        ASSERT_NE (peer, nullptr);
        peer->handleKeyPress (juce::KeyPress (juce::KeyPress::F10Key, juce::ModifierKeys::shiftModifier, 0));
    };
    const auto shownMenu = []() -> juce::Component*
    {
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* window = desktop.getComponent (i); window != nullptr && window->isVisible() && window->getName() == "menu")
                return window;

        return nullptr;
    };

    struct Case
    {
        const char* way;
        std::function<juce::Component&()> focus; // selects the item (or nothing) and gives the keys
        std::function<juce::Rectangle<int>()> itemOnScreen;
        const char* itemChosen;
        std::function<LibraryFile::Ptr()> expectedNode; // null: no menu opens
    };

    const Case cases[] = {
        { "the list's selected row", [&]() -> juce::Component&
          {
              list.selectRow (1);
              return list; },
          [&]
          { return list.localAreaToGlobal (list.getRowPosition (1, true)); },
          "Rename", [&]
          { return userNode ("b.preset"); } },
        { "the tree's selected folder", [&]() -> juce::Component&
          {
              treeItemFor (userNode ("Pads"));
              return tree; },
          [&]
          {
              auto* item = tree.getSelectedItem (0);
              return tree.localAreaToGlobal (item->getItemPosition (true));
          },
          "New Folder", [&]
          { return userNode ("Pads"); } },
        { "the list without a selected row", [&]() -> juce::Component&
          {
              list.deselectAllRows();
              return list; },
          {},
          "",
          []
          { return LibraryFile::Ptr(); } },
        { "the tree without a selected folder", [&]() -> juce::Component&
          {
              tree.clearSelectedItems();
              return tree; },
          {},
          "",
          []
          { return LibraryFile::Ptr(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.way);
        view().refresh();
        auto& focused = c.focus();
        focused.grabKeyboardFocus();
        ASSERT_TRUE (focused.hasKeyboardFocus (false));
        auto* operationBefore = view().getPendingOperations().getLast();

        pressShiftF10();
        const auto expected = c.expectedNode();

        if (expected == nullptr)
        {
            // The tree opens its menu from a message it posts: one posted after it comes after it.
            bool delivered = false;
            juce::MessageManager::callAsync ([&]
                                             { delivered = true; });
            ASSERT_TRUE (test::pumpUntil ([&]
                                          { return delivered; }));
            EXPECT_EQ (shownMenu(), nullptr) << "nothing selected, nothing opens";
            test::PopupMenuAccess::dismissAll();
            continue;
        }

        ASSERT_TRUE (test::pumpUntil ([&]
                                      { return shownMenu() != nullptr; }));
        auto* menu = shownMenu();
        EXPECT_EQ (test::PopupMenuAccess::itemTexts(),
                   (juce::StringArray { "Rename", "New Folder", "Move to Trash", "Show in Finder", "Refresh" }));

        // Below the item, from its left edge, and nowhere near the pointer.
        const auto item = c.itemOnScreen();
        const auto placed = menu->getScreenBounds();
        EXPECT_NEAR (placed.getY(), item.getBottom(), 2) << "the item is at " << item.toString() << ", the menu at " << placed.toString();
        EXPECT_NEAR (placed.getX(), item.getX(), 2) << "the item is at " << item.toString() << ", the menu at " << placed.toString();
        EXPECT_FALSE (placed.expanded (20).contains (pointerAway));

        ASSERT_TRUE (test::PopupMenuAccess::press (c.itemChosen));
        ASSERT_TRUE (test::pumpUntil ([&]
                                      { return view().getPendingOperations().getLast() != operationBefore; }));
        auto* operation = dynamic_cast<Manager::NameOperation*> (view().getPendingOperations().getLast());
        ASSERT_NE (operation, nullptr);
        EXPECT_TRUE (operation->getNode()->isSameAs (expected)) << operation->getNode()->getFileName();
        operation->dialogResult (1);
    }
}

// The question that a factory folder dropped onto a user folder of its name asks is answered with
// the keys alone, where the drop leaves them: Escape aborts, and Tab to "Replace", then Return,
// copies the folder into the user's. The dialog holds the display's keyboard: the case runs alone.
TEST_F (ManagerViewOnDesktopTest, theQuestionOfAFactoryFolderDroppedOntoItsNamesakeIsAnsweredWithTheKeys)
{
    writeFactoryFile ("Pads/Soft.preset", "factory soft");
    test::ScopedReadOnlyFolders readOnly { factoryFolder() };
    editor.setTopLeftPosition (300, 200);
    editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor.setVisible (true);
    open();
    test::parkPointer();

    const auto press = [this] (int keyCode)
    {
        auto* peer = editor.getPeer();
        ASSERT_NE (peer, nullptr);
        peer->handleKeyPress (juce::KeyPress (keyCode));
    };
    const auto askedWithTheKeys = [] (Manager::MoveToDestination* copy)
    {
        return copy != nullptr && copy->getDialog() != nullptr
               && test::pumpUntil ([copy]
                                   { return copy->getDialog()->hasKeyboardFocus (true); });
    };

    auto* copy = dragFactoryFolderOntoUserPresets ("Pads");
    ASSERT_TRUE (askedWithTheKeys (copy)) << "the question takes the keys";
    press (juce::KeyPress::escapeKey);
    EXPECT_TRUE (test::pumpUntil ([copy]
                                  { return copy->isFinished(); }));
    EXPECT_EQ (getUserRootFolder().getChildFile ("Pads/Soft.preset").loadFileAsString(), "soft");

    copy = dragFactoryFolderOntoUserPresets ("Pads");
    ASSERT_TRUE (askedWithTheKeys (copy));
    auto* replace = copy->getDialog()->getButton (Manager::MoveToDestination::replace);

    for (int presses = 0; presses < copy->getDialog()->getNumButtons() && ! replace->hasKeyboardFocus (false); ++presses)
        press (juce::KeyPress::tabKey);

    ASSERT_TRUE (replace->hasKeyboardFocus (false)) << "Tab reaches Replace";
    press (juce::KeyPress::returnKey);

    EXPECT_TRUE (test::pumpUntil ([copy]
                                  { return copy->isFinished(); }));
    EXPECT_EQ (test::contentOf (getUserRootFolder().getChildFile ("Pads")),
               (juce::StringArray { "Deep", "Deep/x.preset=x", "Soft.preset=factory soft" }));
    EXPECT_TRUE (factoryFolder().getChildFile ("Pads/Soft.preset").existsAsFile());
    EXPECT_TRUE (notices.isEmpty()) << notices.joinIntoString (" / ");
}

// The pane or button that holds the keys shows it: Tab goes from the tree to the list to the close
// button and round, and only the one holding the keys draws its ring (the panes' in the bright
// text colour at their edge, the close button's in the title's colour on the bright title bar).
// Space or Return on the close button closes the window.
// Holds the keyboard focus of the display, so it runs alone.
class ManagerViewFocusTest : public ManagerViewTest
{
protected:
    /** Whether the image of the editor shows the ring round the pane: probes at the middle of its
        left edge and of its bottom edge, where no row reaches. */
    bool paneShowsRing (const juce::Image& shown, juce::Component& pane)
    {
        const auto area = editor.getLocalArea (&pane, pane.getLocalBounds());
        return test::coloursMatch (test::pixelAt (shown, area.getX(), area.getCentreY()), schemeTextBright)
               && test::coloursMatch (test::pixelAt (shown, area.getCentreX(), area.getBottom() - 1), schemeTextBright);
    }
};

TEST_F (ManagerViewFocusTest, tabMovesAShownRingAmongTheTreeTheListAndTheCloseButtonWhichSpaceAndReturnPress)
{
    const test::PinnedColourScheme scheme;
    editor.setTopLeftPosition (300, 200);
    editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor.setVisible (true);

    auto& window = manager->getWindow();
    auto& tree = view().getTree();
    auto& list = view().getList();
    auto& close = window.getCloseButton();

    const auto press = [&] (const juce::KeyPress& key)
    {
        auto* peer = editor.getPeer();
        ASSERT_NE (peer, nullptr);
        peer->handleKeyPress (key);
    };

    // A probe on the close button's left edge, away from its cross.
    const auto closeShowsRing = [&] (const juce::Image& shown)
    {
        const auto area = editor.getLocalArea (&close, close.getLocalBounds());
        return test::coloursMatch (test::pixelAt (shown, area.getX() + 1, area.getCentreY()), schemeBackground);
    };

    struct Stop
    {
        const char* name;
        juce::Component* holder;
    };

    const Stop round[] = { { "the tree", &tree }, { "the list", &list }, { "the close button", &close }, { "the tree again", &tree } };

    for (const auto* closingKey : { "Space", "Return" })
    {
        SCOPED_TRACE (closingKey);
        open();
        ASSERT_TRUE (test::pumpUntil ([&]
                                      { return window.getAlpha() == 1.0f && tree.hasKeyboardFocus (true); }))
            << "the window never showed with the keys in its tree";

        for (size_t i = 0; i < std::size (round); ++i)
        {
            SCOPED_TRACE (round[i].name);

            if (i > 0)
                press (juce::KeyPress (juce::KeyPress::tabKey));

            ASSERT_TRUE (round[i].holder->hasKeyboardFocus (true));
            const auto shown = test::renderComponent (editor);
            EXPECT_EQ (paneShowsRing (shown, tree), round[i].holder == &tree);
            EXPECT_EQ (paneShowsRing (shown, list), round[i].holder == &list);
            EXPECT_EQ (closeShowsRing (shown), round[i].holder == &close);
        }

        press (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
        ASSERT_TRUE (close.hasKeyboardFocus (false)) << "Shift+Tab goes back round";
        press (std::string_view (closingKey) == "Space" ? juce::KeyPress (juce::KeyPress::spaceKey)
                                                        : juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_TRUE (test::pumpUntil ([&]
                                      { return ! window.isVisible(); }))
            << "the close button closes the window";
    }
}

/** The look of a window whose paints are kept in a picture of the whole window, as the screen
    keeps them: a paint of part of the window changes that part of the picture alone. */
class ScreenKeepingLook : public juce::LookAndFeel_V4
{
public:
    explicit ScreenKeepingLook (juce::Rectangle<int> window)
        : screen (juce::Image::ARGB, window.getWidth(), window.getHeight(), true)
    {
    }

    std::unique_ptr<juce::LowLevelGraphicsContext> createGraphicsContext (const juce::Image&, juce::Point<int> origin,
                                                                          const juce::RectangleList<int>& initialClip) override
    {
        auto painted = initialClip;
        painted.offsetAll (-origin);

        for (const auto& area : painted)
            screen.clear (area);

        lastPainted = painted;
        return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (screen, juce::Point<int>(), painted);
    }

    juce::Image screen;
    juce::RectangleList<int> lastPainted;
};

// The window may paint part of the view between Tab's move of the keys and JUCE's message telling
// of it (where a pop-up menu's window, closed a moment before, uncovered it): on the screen, not
// only in a picture painted anew, the ring then leaves the pane the keys left and shows whole on
// the one that took them.
TEST_F (ManagerViewFocusTest, theRingOnTheScreenFollowsTheKeysWhenPartOfTheViewIsPaintedBeforeTheMoveIsTold)
{
    const test::PinnedColourScheme scheme;
    ScreenKeepingLook look (editor.getLocalBounds());
    editor.setLookAndFeel (&look);
    const juce::ScopeGuard lookGoesFirst { [&]
                                           { editor.setLookAndFeel (nullptr); } };
    editor.setTopLeftPosition (300, 200);
    editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor.setVisible (true);

    auto& tree = view().getTree();
    auto& list = view().getList();
    open();
    ASSERT_TRUE (test::pumpUntil ([&]
                                  { return manager->getWindow().getAlpha() == 1.0f && rowsArePlaced (tree) && paneShowsRing (look.screen, tree); }))
        << "the screen never showed the ring on the tree";

    // What the opening still asks to repaint goes into one paint of the whole window.
    look.lastPainted.clear();
    editor.repaint();
    ASSERT_TRUE (test::pumpUntil ([&]
                                  { return look.lastPainted.containsRectangle (editor.getLocalBounds()); }))
        << "the window never painted whole";

    // Where a pop-up menu lay over the tops of both panes, away from the probes.
    const auto treeArea = editor.getLocalArea (&tree, tree.getLocalBounds());
    const auto listArea = editor.getLocalArea (&list, list.getLocalBounds());
    const auto uncovered = juce::Rectangle<int>::leftTopRightBottom (treeArea.getCentreX(), treeArea.getY(),
                                                                     listArea.getCentreX(), treeArea.getY() + 80);

    auto* peer = editor.getPeer();
    ASSERT_NE (peer, nullptr);
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::tabKey));
    ASSERT_TRUE (list.hasKeyboardFocus (true));
    peer->handlePaint (*look.createGraphicsContext ({}, {}, uncovered));

    EXPECT_TRUE (test::pumpUntil ([&]
                                  { return paneShowsRing (look.screen, list) && ! paneShowsRing (look.screen, tree); }))
        << "the ring shows on the tree: " << paneShowsRing (look.screen, tree) << ", on the list: " << paneShowsRing (look.screen, list);

    // The keys go and come back before JUCE tells of either move: it tells of none, yet the paint
    // between drew the other pane's ring where it painted, and took this one's away there.
    const auto topEdgeShowsRing = [&] (const juce::Rectangle<int>& paneArea, int x)
    { return test::coloursMatch (test::pixelAt (look.screen, x, paneArea.getY()), schemeTextBright); };
    const auto treeTopX = treeArea.getRight() - 10, listTopX = listArea.getX() + 10;
    ASSERT_TRUE (uncovered.contains (treeTopX, treeArea.getY()) && uncovered.contains (listTopX, listArea.getY()));
    ASSERT_TRUE (test::pumpUntil ([&]
                                  { return topEdgeShowsRing (listArea, listTopX) && ! topEdgeShowsRing (treeArea, treeTopX); }));

    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
    ASSERT_TRUE (tree.hasKeyboardFocus (true));
    peer->handlePaint (*look.createGraphicsContext ({}, {}, uncovered));
    ASSERT_TRUE (topEdgeShowsRing (treeArea, treeTopX) && ! topEdgeShowsRing (listArea, listTopX)) << "the paint drew the tree's ring";
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::tabKey));
    ASSERT_TRUE (list.hasKeyboardFocus (true));

    EXPECT_TRUE (test::pumpUntil ([&]
                                  { return topEdgeShowsRing (listArea, listTopX) && ! topEdgeShowsRing (treeArea, treeTopX); }))
        << "at the top, the ring shows on the tree: " << topEdgeShowsRing (treeArea, treeTopX)
        << ", on the list: " << topEdgeShowsRing (listArea, listTopX);
    EXPECT_TRUE (paneShowsRing (look.screen, list) && ! paneShowsRing (look.screen, tree));
}

// A refresh keeps the selection only on what still exists, and a node renamed counts as new: the
// manager's own Rename selects the renamed preset or folder where the old one was selected, in
// the list or in the tree, wherever the new name sorts. A refused name keeps the old selection.
TEST_F (ManagerViewTest, aRenameInTheManagerLeavesTheRenamedPresetOrFolderSelected)
{
    const auto selectedRows = [&]
    {
        juce::StringArray names;

        for (int i = 0; i < view().getList().getNumSelectedRows(); ++i)
            names.add (view().getFile (view().getList().getSelectedRow (i))->getName());

        return names.joinIntoString ("|");
    };
    const auto selectedFolder = [&]
    {
        auto* item = dynamic_cast<Manager::LibraryFileTreeItem*> (view().getTree().getSelectedItem (0));
        return item != nullptr ? item->getNode()->getFileName() : juce::String ("(none)");
    };

    struct Case
    {
        const char* shownFolder;
        const char* renamed; // a preset of the shown folder, selected in the list, or the folder
        const char* newName;
        const char* rowAfter;
        const char* folderAfter;
        const char* listedAfter;
    };

    for (const auto& c : { Case { "", "b.preset", "0 First", "0 First", "main", "0 First|A" },
                           Case { "", "A.preset", "z", "z", "main", "b|z" },
                           Case { "", "b.preset", "A", "b", "main", "A|b" },
                           Case { "Pads/Deep", "Pads/Deep", "Deeper", "", "Deeper", "x" },
                           Case { "Pads", "Pads", "0 Pads", "", "0 Pads", "Soft" } })
    {
        SCOPED_TRACE (juce::String (c.renamed) + " to " + c.newName);
        ASSERT_TRUE (getUserRootFolder().deleteRecursively());
        writePreset ("b.preset", "b");
        writePreset ("A.preset", "a");
        writePreset ("Pads/Deep/x.preset", "x");
        writePreset ("Pads/Soft.preset", "soft");
        view().refresh();
        ASSERT_NE (treeItemFor (juce::String (c.shownFolder).isEmpty() ? getUserRoot() : userNode (c.shownFolder)), nullptr);

        const auto node = userNode (c.renamed);

        if (! node->isFolder())
            view().getList().selectRow (listedNames().indexOf (node->getName()));

        using Ops = Manager::LibraryFileOperations;
        Ops::performMenuItem (Ops::renameId, view(), node);
        auto* rename = lastOperation<Manager::Rename>();
        ASSERT_NE (rename, nullptr);
        answerName (*rename->getDialog(), c.newName);

        EXPECT_EQ (selectedRows(), c.rowAfter);
        EXPECT_EQ (selectedFolder(), c.folderAfter);
        EXPECT_EQ (listedNames().joinIntoString ("|"), c.listedAfter);
    }
}

TEST_F (ManagerViewTest, aRenamedShownFolderLeavesTheTreeUnselectedAndTheListEmpty)
{
    view().showFolder (userNode ("Pads/Deep"));
    ASSERT_TRUE (getUserRootFolder().getChildFile ("Pads/Deep").moveFileTo (getUserRootFolder().getChildFile ("Pads/Deeper")));
    view().refresh();

    EXPECT_EQ (view().getTree().getNumSelectedItems(), 0);
    EXPECT_EQ (view().getNumRows(), 0);
}

TEST_F (ManagerViewTest, dropsAreAcceptedOnlyOnWritableFoldersAndOnlyForLibraryDragsOrPresetFiles)
{
    test::ScopedReadOnlyFolders readOnly { factoryFolder() };
    auto* user = treeItemFor (getUserRoot());
    auto* factory = treeItemFor (factoryRoot());
    ASSERT_NE (user, nullptr);
    ASSERT_NE (factory, nullptr);

    struct Case
    {
        const char* description;
        bool userAccepts;
    };

    for (const auto& c : { Case { "FileItem", true }, Case { "fileitem", false }, Case { "", false } })
    {
        SCOPED_TRACE (c.description);
        const juce::DragAndDropTarget::SourceDetails details (juce::var (c.description), &view().getList(), {});
        EXPECT_EQ (user->isInterestedInDragSource (details), c.userAccepts);
        EXPECT_FALSE (factory->isInterestedInDragSource (details));
    }

    struct FileCase
    {
        juce::StringArray paths;
        bool userAccepts;
    };

    for (const auto& c : { FileCase { { "/tmp/a.preset" }, true }, FileCase { { "/tmp/A.PRESET" }, true },
                           FileCase { { "/tmp/apreset" }, true }, FileCase { { "/tmp/a.txt" }, false },
                           FileCase { { "/tmp/a.preset", "/tmp/b.txt" }, false } })
    {
        SCOPED_TRACE (c.paths.joinIntoString (","));
        EXPECT_EQ (user->isInterestedInFileDrag (c.paths), c.userAccepts);
        EXPECT_FALSE (factory->isInterestedInFileDrag (c.paths));
    }
}

// A folder takes no drag that would move nothing into it, and shows none coming: a row over the
// folder it lies in, a folder over itself, over the folder it lies in or over a folder inside
// it. The same rows and folders are taken where they would move.
TEST_F (ManagerViewTest, aFolderTakesNoDragThatWouldMoveNothingIntoIt)
{
    auto& tree = view().getTree();
    auto& list = view().getList();

    /** The item of the user root ("") or of a folder inside it, opened on the way, not selected. */
    const auto itemShowing = [&] (const juce::String& path) -> Manager::LibraryFileTreeItem*
    {
        auto* item = dynamic_cast<Manager::LibraryFileTreeItem*> (tree.getRootFileItem()->getSubItem (0));

        for (const auto& name : juce::StringArray::fromTokens (path, "/", {}))
        {
            if (item == nullptr)
                return nullptr;

            item->setOpen (true);
            item = subItemNamed (*item, name);
        }

        return item;
    };

    const struct
    {
        const char* dragged;
        const char* over;
        bool takes;
    } cases[] = {
        { "Pads/Soft.preset", "Pads", false },
        { "Pads/Soft.preset", "", true },
        { "Pads/Soft.preset", "Pads/Deep", true },
        { "Pads", "Pads", false },
        { "Pads", "", false },
        { "Pads", "Pads/Deep", false },
        { "Pads", "Empty", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.dragged) + " over \"" + c.over + "\"");
        const juce::File dragged (getUserRootFolder().getChildFile (c.dragged));
        const bool row = dragged.existsAsFile();

        // A row is dragged from the list showing its folder; a folder from the tree, selected.
        ASSERT_NE (treeItemFor (userNode (row ? juce::String (c.dragged).upToLastOccurrenceOf ("/", false, false) : c.dragged)), nullptr);

        if (row)
            list.selectRow (listedNames().indexOf (dragged.getFileNameWithoutExtension()));

        const juce::DragAndDropTarget::SourceDetails details (juce::var ("FileItem"), row ? static_cast<juce::Component*> (&list) : &tree, {});
        auto* over = itemShowing (c.over);
        ASSERT_NE (over, nullptr);
        EXPECT_EQ (over->isInterestedInDragSource (details), c.takes);
    }
}

TEST_F (ManagerViewTest, aDragCarriesTheSelectedRowsOrTheSelectedFolders)
{
    // The list selects one row at a time.
    auto& list = view().getList();
    list.selectRow (0);
    list.selectRow (1, false, false);
    EXPECT_EQ (view().getDragSourceDescription ({}).toString(), "FileItem");
    EXPECT_EQ (test::fileNamesOf (Manager::LibraryFileTreeItem::getDraggedNodes (&list)),
               std::vector<juce::String> { "b.preset" });

    treeItemFor (userNode ("Pads"));
    EXPECT_EQ (test::fileNamesOf (Manager::LibraryFileTreeItem::getDraggedNodes (&view().getTree())),
               std::vector<juce::String> { "Pads" });
    EXPECT_TRUE (Manager::LibraryFileTreeItem::getDraggedNodes (&editor).isEmpty());
}

TEST_F (ManagerViewTest, aDoubleClickLoadsThePresetAndKeepsTheWindowAndSelection)
{
    ASSERT_TRUE (target->saveToFile (userNode ("Saved")).wasOk());
    view().refresh();
    open();
    const int row = listedNames().indexOf ("Saved");
    view().getList().selectRow (row);

    view().listBoxItemDoubleClicked (row, test::makeMouseEvent (view().getList(), {}));

    ASSERT_NE (target->getCurrentFile(), nullptr);
    EXPECT_TRUE (target->getCurrentFile()->isSameAs (userNode ("Saved.preset")));
    EXPECT_TRUE (manager->getWindow().isVisible());
    EXPECT_EQ (view().getList().getSelectedRow(), row);
    EXPECT_TRUE (notices.isEmpty());

    // A preset that cannot be read is reported, and the current file stays.
    view().listBoxItemDoubleClicked (listedNames().indexOf ("A"), test::makeMouseEvent (view().getList(), {}));
    EXPECT_EQ (notices.size(), 1);
    EXPECT_TRUE (target->getCurrentFile()->isSameAs (userNode ("Saved.preset")));
}

TEST_F (ManagerViewTest, withoutAPluginPresetsTargetTheWindowStaysEmpty)
{
    ConfigurationTargetList none;
    makeManager ({}, &none);

    EXPECT_EQ (manager->getTarget(), nullptr);
    EXPECT_EQ (manager->getView(), nullptr);
    open();
    EXPECT_FALSE (manager->getWindow().isVisible());
    manager->setBounds (0, 0, 300, 300);
}

TEST_F (ManagerViewTest, openingForAnotherTargetReplacesTheViewAndItsPendingOperations)
{
    auto options = test::makeTestPresetTargetOptions();
    options.name = "Other Presets";
    options.instanceTag = "other";
    PluginPresetConfigurationTarget other (router, store, targets, options);

    view().addOperation (new Manager::Rename (&view(), userNode ("A.preset")));
    auto* dialog = lastOperation<Manager::Rename>()->getDialog();
    ASSERT_EQ (dialog->getParentComponent(), &editor);

    open ("other");
    EXPECT_EQ (manager->getTarget(), &other);
    EXPECT_EQ (manager->getWindow().title, "Other Presets");
    EXPECT_TRUE (view().getPendingOperations().isEmpty());
    EXPECT_EQ (editor.getNumChildComponents(), 1) << "the old rename dialog went with its view";

    manager.reset(); // before the other target goes
}
} // namespace
} // namespace qvf

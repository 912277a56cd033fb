// The manager's folder tree over preset packs that hold links: opening every folder ends, a pack
// linked in from elsewhere opens and is selected, and folders past the depth bound show nothing.
#include "qvf_plugin/presets/LibraryWalkLimit.h"
#include "qvf_plugin/xci/windows/manager/LibraryFileTreeItem.h"

#include "corelib/qvf_plugin/presets/HostileLibrary.h"
#include "corelib/qvf_plugin/xci/windows/manager/ManagerTestFixture.h"

namespace qvf
{
namespace
{
/** More than ten times what a bounded walk of these libraries takes (each case whole took under
    0.9 s measured beside other work), even on a loaded machine; a walk without end never ends. */
constexpr double treeBoundMs = 10000.0;

class FolderTreeLinkTest : public test::ManagerTestFixture
{
protected:
    /** Opens every item below the given one, depth first, and adds the paths of their folders;
        stops at the cap, which only a walk without end reaches. */
    void openAll (juce::TreeViewItem& item, juce::StringArray& shown, int cap)
    {
        item.setOpen (true);

        for (int i = 0; i < item.getNumSubItems() && shown.size() < cap; ++i)
        {
            if (auto* sub = dynamic_cast<Manager::LibraryFileTreeItem*> (item.getSubItem (i)))
            {
                shown.add (juce::File (sub->getNode()->getDescription()).getRelativePathFrom (getUserRootFolder()));
                openAll (*sub, shown, cap);
            }
        }
    }

    /** "Fan/F0" followed by the given number of steps through the fan's links. */
    static juce::String fanPath (int steps)
    {
        juce::String path ("Fan/F0");

        for (int i = 0; i < steps; ++i)
            path << "/p";

        return path;
    }
};

TEST_F (FolderTreeLinkTest, openingEveryFolderOfALinkLoopEnds)
{
    ASSERT_TRUE (test::writeLinkLoops (getUserRootFolder()));
    makeManager();

    juce::StringArray shown;
    const auto started = juce::Time::getMillisecondCounterHiRes();
    openAll (*subItemNamed (*view().getTree().getRootFileItem(), "main"), shown, 10000);
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, treeBoundMs);

    shown.sort (false);
    EXPECT_EQ (shown, (juce::StringArray { "Cross", "Cross/A", "Cross/A/toB", "Cross/B", "Cross/B/toA", "Linked",
                                           "Loop", "Store", "Store/Pack", "Twins", "Up", "Up/Deeper" }));
}

TEST_F (FolderTreeLinkTest, aPackLinkedInIsSelectedAndFoldersPastTheDepthBoundShowNoSubFolders)
{
    ASSERT_TRUE (test::writeLinkLoops (getUserRootFolder()));
    ASSERT_TRUE (test::writeLinkFan (getUserRootFolder(), 30));
    makeManager();

    view().showFolder (userNode ("Linked"));
    EXPECT_EQ (listedNames(), juce::StringArray { "p" });
    ASSERT_EQ (view().getTree().getNumSelectedItems(), 1);
    auto* selected = dynamic_cast<Manager::LibraryFileTreeItem*> (view().getTree().getSelectedItem (0));
    ASSERT_NE (selected, nullptr);
    EXPECT_TRUE (selected->getNode()->isSameAs (userNode ("Linked")));

    // Fan/F0 lies at depth 3 (the library's top is 0, a root 1): each step through a link goes one deeper.
    const int deepestSteps = LibraryWalkLimit::maximumDepth - 3;
    const auto started = juce::Time::getMillisecondCounterHiRes();

    auto* deepest = treeItemFor (userNode (fanPath (deepestSteps)));
    ASSERT_NE (deepest, nullptr);
    EXPECT_TRUE (deepest->mightContainSubItems());

    auto* pastTheBound = treeItemFor (userNode (fanPath (deepestSteps + 1)));
    ASSERT_NE (pastTheBound, nullptr);
    EXPECT_FALSE (pastTheBound->mightContainSubItems());
    pastTheBound->setOpen (true);
    EXPECT_EQ (pastTheBound->getNumSubItems(), 0);

    EXPECT_EQ (treeItemFor (userNode (fanPath (deepestSteps + 2))), nullptr);
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, treeBoundMs);
}
} // namespace
} // namespace qvf

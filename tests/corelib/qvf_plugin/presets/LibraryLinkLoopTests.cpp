// Preset packs hold symbolic links. Links that lead back to a folder on the way are never listed,
// a pack linked in from elsewhere in the library is, and whatever links remain cannot make the
// preset menu or next and previous walk without end.
#include "qvf_core/LogMessage.h"
#include "qvf_core/SystemErrorBuffer.h"
#include "qvf_plugin/interthread/MessageRouterProxy.h"
#include "qvf_plugin/presets/LibraryWalkLimit.h"
#include "qvf_plugin/presets/PresetWalk.h"
#include "qvf_plugin/xci/widgets/topbar/ConfigurationTargetMenuView.h"

#include "corelib/qvf_plugin/presets/HostileLibrary.h"
#include "corelib/qvf_plugin/presets/PresetTargetFixture.h"
#include "corelib/qvf_plugin/presets/PresetTestSupport.h"
#include "support/ScopedErrorLog.h"

#include <algorithm>
#include <ctime>
#include <optional>

namespace qvf
{
namespace
{
/** Ten times the processor time the longest bounded walk of these libraries takes (the fan cut
    by the walk's bounds: 1.4 s measured beside other work, less on an idle machine), in a
    sanitizer build too; a walk that goes round in circles never finishes at all. */
constexpr double walkBoundMs = 15000.0;

class LibraryLinkLoopTest : public test::PresetTargetFixture<PluginPresetConfigurationTarget>
{
protected:
    ~LibraryLinkLoopTest() override
    {
        // The next user of the buffer must not inherit this test's home or log file.
        SystemErrorBuffer::deleteInstance();
    }

    juce::String pathOf (const LibraryFile::Ptr& node) const
    {
        return node == nullptr ? juce::String ("none")
                               : juce::File (node->getDescription()).getRelativePathFrom (getUserRootFolder());
    }

    juce::StringArray pathsOf (const LibraryFile::List& nodes) const
    {
        juce::StringArray paths;

        for (auto* node : nodes)
            paths.add (pathOf (node));

        return paths;
    }

    /** Switches the error log on, in the temporary home, for lines of information. */
    juce::File startLog() { return errorLog.emplace (home).getFile(); }

    static juce::StringArray sorted (juce::StringArray paths)
    {
        paths.sort (false);
        return paths;
    }

    MessageRouterProxy proxy { router };
    std::optional<test::ScopedErrorLog> errorLog;
};

/** The processor time the calling thread has spent, in milliseconds. */
double threadMilliseconds()
{
    timespec now {};
    ::clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec * 1000.0 + (double) now.tv_nsec / 1.0e6;
}

/** Runs the function and answers the processor time it took, in milliseconds: the work a walk
    does, which a loaded machine stretches far less than the clock. */
template <typename Function>
double timed (Function&& function)
{
    const auto started = threadMilliseconds();
    function();
    return threadMilliseconds() - started;
}

TEST_F (LibraryLinkLoopTest, aListingLeavesOutLinksBackOnTheWayAndKeepsAPackLinkedInFromElsewhere)
{
    ASSERT_TRUE (test::writeLinkLoops (getUserRootFolder()));

    struct Case
    {
        const char* folder;
        juce::StringArray subFolders;
    };

    for (const auto& c : { Case { "", { "Cross", "Linked", "Loop", "Store", "Twins", "Up" } },
                           Case { "Loop", {} },
                           Case { "Twins", {} },
                           Case { "Up", { "Deeper" } },
                           Case { "Up/Deeper", {} },
                           Case { "Store", { "Pack" } },
                           Case { "Linked", {} },
                           Case { "Cross", { "A", "B" } },
                           Case { "Cross/A", { "toB" } },
                           Case { "Cross/A/toB", {} },
                           Case { "Cross/B/toA", {} } })
    {
        LibraryFile::List folders;
        userNode (c.folder)->getSubFolders (folders);
        juce::StringArray names;

        for (auto* folder : folders)
            names.add (folder->getFileName());

        EXPECT_EQ (sorted (names), c.subFolders) << c.folder;
    }

    LibraryFile::List linkedPresets;
    userNode ("Linked")->getFiles (linkedPresets, "preset");
    EXPECT_EQ (test::fileNamesOf (linkedPresets), (std::vector<juce::String> { "p.preset" }));
}

TEST_F (LibraryLinkLoopTest, theMenuAndNextAndPreviousReachEveryPresetOfALinkLoopOnce)
{
    ASSERT_TRUE (test::writeLinkLoops (getUserRootFolder()));
    const auto every = sorted (test::linkLoopPresets());

    std::unique_ptr<ConfigurationTargetMenuView> menu;
    EXPECT_LT (timed ([&]
                      { menu = std::make_unique<ConfigurationTargetMenuView> (target.get(), proxy); }),
               walkBoundMs);
    const auto menuOrder = pathsOf (menu->getItemPresets());
    EXPECT_EQ (sorted (menuOrder), every);

    juce::StringArray forward, backward;
    EXPECT_LT (timed ([&]
                      {
                          for (int i = 0; i <= every.size(); ++i)
                          {
                              target->loadNext();
                              forward.add (pathOf (target->getCurrentFile()));
                          } }),
               walkBoundMs);

    menu.reset(); // it listens to the target
    makeTarget(); // no current file: previous starts from the last preset
    EXPECT_LT (timed ([&]
                      {
                          for (int i = 0; i < every.size(); ++i)
                          {
                              target->loadPrevious();
                              backward.insert (0, pathOf (target->getCurrentFile()));
                          } }),
               walkBoundMs);

    auto wrapped = menuOrder;
    wrapped.add (menuOrder[0]);
    EXPECT_EQ (forward, wrapped);
    EXPECT_EQ (backward, menuOrder);
}

TEST_F (LibraryLinkLoopTest, linksFanningOutAreCutByTheWalksBoundsWhichSayItInTheLog)
{
    constexpr int levels = 30; // 2^30 ways down without a loop
    ASSERT_TRUE (test::writeLinkFan (getUserRootFolder(), levels));
    const auto log = startLog();

    std::unique_ptr<ConfigurationTargetMenuView> menu;
    EXPECT_LT (timed ([&]
                      { menu = std::make_unique<ConfigurationTargetMenuView> (target.get(), proxy); }),
               walkBoundMs);

    // The ways down through the links stop at the bounds.
    const auto shown = pathsOf (menu->getItemPresets());
    EXPECT_FALSE (shown.isEmpty());
    EXPECT_LE (shown.size(), LibraryWalkLimit::maximumListings);

    for (const auto& path : shown)
        EXPECT_LE (juce::StringArray::fromTokens (path, "/", {}).size(), LibraryWalkLimit::maximumDepth) << path;

    const auto menuCut = juce::String (LibraryWalkLimit::cutMessage).replace ("%s", ConfigurationTargetMenuView::walkName);
    EXPECT_TRUE (log.loadFileAsString().contains (menuCut));
    EXPECT_EQ (log.loadFileAsString().indexOf (menuCut), log.loadFileAsString().lastIndexOf (menuCut)) << "logged once per walk";

    menu.reset(); // it listens to the target
    juce::StringArray reached;
    EXPECT_LT (timed ([&]
                      {
                          for (int i = 0; i < 40; ++i)
                          {
                              target->loadNext();
                              reached.addIfNotAlreadyThere (pathOf (target->getCurrentFile()));
                          }

                          makeTarget();
                          target->loadPrevious(); }),
               walkBoundMs);
    EXPECT_EQ (reached.size(), 40) << "every step reaches another preset";
    EXPECT_NE (target->getCurrentFile(), nullptr);
}
} // namespace
} // namespace qvf

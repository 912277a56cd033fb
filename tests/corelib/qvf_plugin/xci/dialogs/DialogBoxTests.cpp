/*
 * Tests DialogBox, a box that shows one text at a time over its parent, is kept above other
 * components and waits for its OK button before it shows the next queued text. The fixture adds
 * the box to a 400×300 parent as a hidden child. pressOk clicks OK and then pumps messages, so the
 * box can move on before the next check. The tests cover layout, the order of queued texts, the
 * limit on waiting texts, how a dropped text is logged and the layout when the box shows again
 * after the parent is resized.
 */
#include "qvf_plugin/xci/dialogs/DialogBox.h"

#include "corelib/qvf_plugin/common/EditorTestSupport.h"
#include "support/PendingErrors.h"
#include "support/ScopedErrorLog.h"
#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

// The names of this file live in a namespace of its own, so that the using-directive reaches no
// other source compiled in the same batch.
namespace DialogBoxTests
{
using namespace qvf;
using namespace ::qvf::test;

namespace
{
class DialogBoxTest : public ::testing::Test
{
protected:
    DialogBoxTest()
    {
        parent.setSize (400, 300);
        // addChildComponent adds the box without making it visible, so each test starts with a
        // hidden box that only showMessage reveals.
        parent.addChildComponent (box);
    }

    void pressOk()
    {
        box.getOkButton().triggerClick();
        // Pumping messages lets any asynchronous work run before the test looks at the box again.
        pumpMessages (10);
    }

    juce::Component parent;
    DialogBox box;
};
} // namespace

TEST_F (DialogBoxTest, coversTheMiddleThirdOfItsParentWithTheOkButtonCentredNearTheBottom)
{
    box.showMessage ("first");

    EXPECT_TRUE (box.isVisible());
    EXPECT_TRUE (box.isAlwaysOnTop());
    // For the 300-pixel-high parent the box starts at y 99 and is 99 high, across the full
    // 400-pixel width.
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (0, 99, 400, 99));
    // The 50×20 button is centred on x 200 of the 400-wide box, and its top sits 45 pixels above
    // the bottom of the 99-high box.
    EXPECT_EQ (box.getOkButton().getBounds(), juce::Rectangle<int> (200 - 25, 99 - 45, 50, 20));
    EXPECT_EQ (box.getOkButton().getButtonText(), "OK");
}

TEST_F (DialogBoxTest, queuedTextsFollowOneByOneAndTheBoxHidesAfterTheLast)
{
    for (auto text : { "one", "two", "three" })
        box.showMessage (text);

    for (auto expected : { "one", "two", "three" })
    {
        ASSERT_TRUE (box.isVisible());
        EXPECT_EQ (box.getMessage(), expected);
        pressOk();
    }

    EXPECT_FALSE (box.isVisible());
    EXPECT_FALSE (box.isShowingMessage());
}

TEST_F (DialogBoxTest, atMostEightTextsWaitAndLaterOnesAreDropped)
{
    for (int i = 1; i <= 10; ++i)
        box.showMessage ("text " + juce::String (i));

    // Of the ten texts, "text 1" is shown and the queue is then full, so "text 10" is refused.
    EXPECT_EQ (box.getPending().size(), DialogBox::maxPending);

    // Nine presses cover the shown text plus the waiting ones; "text 10" never comes up.
    for (int i = 1; i <= 9; ++i)
    {
        ASSERT_TRUE (box.isVisible()) << i;
        EXPECT_EQ (box.getMessage(), "text " + juce::String (i));
        pressOk();
    }

    EXPECT_FALSE (box.isVisible());
}

TEST_F (DialogBoxTest, aDroppedTextIsLoggedAsInformationAndNeverReachesTheErrorDisplay)
{
    ScopedTemporaryHome home;
    const ScopedErrorLog errorLog (home);
    const auto& logFile = errorLog.getFile();
    ASSERT_TRUE (logFile.existsAsFile());
    // Emptying the pending errors first means the check at the end only sees errors raised by
    // showMessage.
    takePendingErrors();

    for (int i = 1; i <= 10; ++i)
        box.showMessage ("text " + juce::String (i));

    const auto log = logFile.loadFileAsString();
    // "text 9" was queued, not dropped, so it must not reach the log.
    EXPECT_FALSE (log.contains ("text 9"));
    EXPECT_TRUE (log.contains ("text dropped: text 10"));
    EXPECT_TRUE (takePendingErrors().empty());
}

TEST_F (DialogBoxTest, aTextAfterTheBoxHidShowsAgainOverTheParentsCurrentSize)
{
    box.showMessage ("first");
    pressOk();
    parent.setSize (600, 900);

    box.showMessage ("again");
    EXPECT_TRUE (box.isVisible());
    EXPECT_EQ (box.getMessage(), "again");
    // A 900-pixel-high parent gives 297 for both the top and the height, as 300 gave 99.
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (0, 297, 600, 297));
}
} // namespace DialogBoxTests

/*
 * Tests for XciSplashScreen, which is shown at most once per day. The day is passed to its
 * constructor and compared with the day stored in the context's settings. open builds a fresh
 * splash on the same context, so the stored day carries over from one call to the next, as from
 * one editor opening to the next. The tests cover hiding on a day already seen, after the timer's
 * ticks, on a click, and on the tour-started message. The tick and click tests drive timerCallback
 * and mouseUp directly instead of waiting for real time.
 */
#include "qvf_plugin/xci/resources/EmbeddedResource.h"
#include "qvf_plugin/xci/windows/XciSplashScreen.h"

#include "corelib/qvf_plugin/common/EditorTestSupport.h"

#include <gtest/gtest.h>

using ::qvf::qvf::XciSplashScreen;
// The names of this file live in a namespace of its own, so that the using-directive reaches no
// other source compiled in the same batch.
namespace XciSplashScreenTests
{
using namespace qvf;
using namespace ::qvf::test;

namespace
{
class XciSplashScreenTest : public ::testing::Test
{
protected:
    XciSplashScreen& open (int today)
    {
        // Any earlier splash is destroyed before the new one is made, so at most one exists at a
        // time.
        splash.reset();
        auto config = context.makeElementConfig ("splash", XciSplashScreen::typeName);
        UiDefinition (config.element).getGui().setProperty ("image_name", EmbeddedResourceNames::splashScreen, nullptr);
        splash = std::make_unique<XciSplashScreen> (config, today);
        parent.setSize (285, 522);
        parent.addChildComponent (*splash);
        // configure runs after the splash has a parent and before the show. On a day already seen,
        // this is where it hides itself.
        splash->configure();
        splash->setVisible (true); // as the common attributes do
        return *splash;
    }

    juce::var storedDay() { return context.settings()[XciSplashScreen::shownDaySetting]; }

    WidgetContext context;
    juce::Component parent;
    std::unique_ptr<XciSplashScreen> splash;
};

juce::MouseEvent clickOn (juce::Component& component)
{
    // The event's source and originator are both the component, with a click count of 1.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, juce::Time(), {}, juce::Time(), 1, false);
}
} // namespace

TEST_F (XciSplashScreenTest, showsOnTheFirstOpeningOfADayAndNotOnALaterOne)
{
    auto& first = open (17);
    EXPECT_TRUE (first.isVisible());
    EXPECT_EQ (first.getHideCount(), 0);
    EXPECT_EQ ((int) storedDay(), 17);
    EXPECT_EQ (first.getImage().getWidth(), 781);

    // On the same day the splash hides itself at once and counts one hide, and every later
    // setVisible (true) is undone.
    auto& sameDay = open (17);
    EXPECT_FALSE (sameDay.isVisible());
    EXPECT_EQ (sameDay.getHideCount(), 1);
    sameDay.setVisible (true);
    EXPECT_FALSE (sameDay.isVisible()) << "every attempt to show it is undone";

    auto& nextDay = open (18);
    EXPECT_TRUE (nextDay.isVisible());
    EXPECT_EQ ((int) storedDay(), 18);
}

TEST_F (XciSplashScreenTest, hidesItselfOnThe126thTick)
{
    auto& s = open (3);
    EXPECT_TRUE (s.isTimerRunning());

    // After ticksShown ticks no ticks are left but the splash is still shown. The next tick hides
    // it, stops the timer and counts one hide.
    for (int tick = 0; tick < XciSplashScreen::ticksShown; ++tick)
        s.timerCallback();

    EXPECT_TRUE (s.isVisible());
    EXPECT_EQ (s.getTicksLeft(), 0);

    s.timerCallback();
    EXPECT_FALSE (s.isVisible());
    EXPECT_FALSE (s.isTimerRunning());
    EXPECT_EQ (s.getHideCount(), 1);
}

TEST_F (XciSplashScreenTest, aClickHidesItForGood)
{
    auto& s = open (3);

    for (int tick = 0; tick < 25; ++tick)
        s.timerCallback();

    // A click partway through hides the splash, stops the timer, and keeps it hidden against later
    // shows.
    s.mouseUp (clickOn (s));
    EXPECT_FALSE (s.isVisible());
    EXPECT_FALSE (s.isTimerRunning());
    EXPECT_EQ (s.getHideCount(), 1);

    s.setVisible (true);
    EXPECT_FALSE (s.isVisible());
}

TEST_F (XciSplashScreenTest, theTourStartingHidesItWithoutCountingOrStoppingTheTimer)
{
    auto& s = open (3);
    // The tour message hides the splash without counting a hide or stopping the timer, so a later
    // show still works.
    context.send (XciSplashScreen::tourStartedMessage);

    EXPECT_FALSE (s.isVisible());
    EXPECT_EQ (s.getHideCount(), 0);
    EXPECT_TRUE (s.isTimerRunning());

    s.setVisible (true);
    EXPECT_TRUE (s.isVisible()) << "a later show succeeds while the timer runs";

    // The message is sent again after the splash is destroyed. The test passes only if that send
    // does not reach it.
    splash.reset();
    context.send (XciSplashScreen::tourStartedMessage);
}
} // namespace XciSplashScreenTests

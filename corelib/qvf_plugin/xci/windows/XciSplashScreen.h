#pragma once

#include "qvf_plugin/interthread/AutoMessageHandler.h"
#include "qvf_plugin/interthread/MessageNames.h"
#include "qvf_plugin/xci/widgets/XciImage.h"

namespace qvf::qvf
{
/** The widget "splash_screen": an image widget shown over the editor for about five seconds when
    an editor opens, on at most one opening per day of the month (the setting
    "SPLASH_SCREEN_DATE" holds the day it last showed). A click hides it for good; the tour's
    start ("notify/tour_started") hides it without counting.

    Built and owned by the widget builder. Message thread only.
*/
class XciSplashScreen : public XciImage,
                        private juce::Timer
{
public:
    static constexpr const char* typeName = "splash_screen";
    static constexpr const char* shownDaySetting = "SPLASH_SCREEN_DATE";
    static constexpr const char* tourStartedMessage = MessageNames::tourStarted;
    static constexpr int timerIntervalMs = 40;
    static constexpr int ticksShown = 125;

    /** today: the day of the month of this opening (1 to 31). */
    explicit XciSplashScreen (ObjConfig& config, int today = getCurrentDayOfMonth());
    ~XciSplashScreen() override;

    /** One 40 ms tick: after 125 of them the splash hides itself for good. */
    void timerCallback() override;
    void visibilityChanged() override;
    /** A click hides the splash for good. */
    void mouseUp (const juce::MouseEvent& event) override;

    int getHideCount() const noexcept { return hideCount; }
    int getTicksLeft() const noexcept { return ticksLeft; }
    using juce::Timer::isTimerRunning;

    /** Today's day of the month from the local time. */
    static int getCurrentDayOfMonth();

private:
    void hideForGood();

    int hideCount = 0;
    int ticksLeft = ticksShown;
    AutoMessageHandler<MessageRouterProxy> messageHandler;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XciSplashScreen)
};
} // namespace qvf::qvf

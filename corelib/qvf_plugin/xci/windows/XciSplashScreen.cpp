/*
 * Counts down the splash's time on screen with a 40 ms timer. It keeps the splash hidden whenever
 * hideCount is above zero, which a click, the countdown's end or an earlier showing on the same
 * day sets.
 */
#include "qvf_plugin/xci/windows/XciSplashScreen.h"

#include "qvf_plugin/store/Store.h"

namespace qvf::qvf
{
XciSplashScreen::XciSplashScreen (ObjConfig& context, int today)
    : XciImage (context),
      messageHandler (*context.routerProxy)
{
    messageHandler.addHandler (tourStartedMessage, [this] (const Msg&)
                               { setVisible (false); });

    startTimer (timerIntervalMs);
    ticksLeft = ticksShown;

    auto settings = context.store->getGlobalConfig().getConfigTree();

    // Already shown on this day of the month: with hideCount at 1, visibilityChanged hides the
    // splash whenever it shows.
    if ((int) settings[shownDaySetting] == today)
        hideCount = 1;
    else
        settings.setProperty (shownDaySetting, today, nullptr);
}

XciSplashScreen::~XciSplashScreen()
{
    stopTimer();
}

int XciSplashScreen::getCurrentDayOfMonth()
{
    return juce::Time::getCurrentTime().getDayOfMonth();
}

void XciSplashScreen::timerCallback()
{
    // ticksLeft falls from 125 to 0 over 125 ticks and the next tick hides, about 126 × 40 = 5040
    // ms.
    if (ticksLeft < 1)
    {
        hideForGood();
        repaint();
        return;
    }

    --ticksLeft;
}

void XciSplashScreen::visibilityChanged()
{
    if (isVisible() && hideCount > 0)
        setVisible (false);
}

void XciSplashScreen::mouseUp (const juce::MouseEvent&)
{
    hideForGood();
}

void XciSplashScreen::hideForGood()
{
    ++hideCount;
    setVisible (false);
    stopTimer();
}
} // namespace qvf::qvf

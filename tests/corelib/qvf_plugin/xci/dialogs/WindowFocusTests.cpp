// Which component a window gives its keyboard focus to when the system hands the focus back.
#include "qvf_plugin/xci/dialogs/WindowFocus.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
using qvf::WindowFocus;
using qvf::test::pumpUntil;

/** A window on the desktop with two components that take the keyboard focus, as a list and a
    tree beside it. */
struct TwoFocusTakers
{
    TwoFocusTakers()
    {
        window.setSize (200, 100);

        for (auto* c : { &first, &second })
        {
            c->setWantsKeyboardFocus (true);
            window.addAndMakeVisible (*c);
        }

        first.setBounds (0, 0, 100, 100);
        second.setBounds (100, 0, 100, 100);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
    }

    ~TwoFocusTakers() { window.removeFromDesktop(); }

    /** Gives the first the focus once the window holds the system's; false if it never does. */
    bool focusFirst()
    {
        return pumpUntil ([&]
                          {
            first.grabKeyboardFocus();
            return first.hasKeyboardFocus (false); });
    }

    juce::Component window, first, second;
};

// Under a window manager that focuses a window's frame on a click, the plug-in's window loses the
// system's focus, sees the click, then gets the focus back. The component clicked keeps it.
TEST (WindowFocus, theComponentGivenTheFocusBetweenALossAndAGainKeepsIt)
{
    TwoFocusTakers w;
    ASSERT_TRUE (w.focusFirst()) << "the window never took the keyboard";
    auto& peer = *w.window.getPeer();

    // Without the call, the gain hands the focus back to the one that held it at the loss.
    peer.handleFocusLoss();
    w.second.grabKeyboardFocus();
    peer.handleFocusGain();
    ASSERT_TRUE (w.first.hasKeyboardFocus (false)) << "JUCE no longer hands back the old focus";

    peer.handleFocusLoss();
    WindowFocus::give (w.second);
    EXPECT_TRUE (w.second.hasKeyboardFocus (false));
    peer.handleFocusGain();
    EXPECT_TRUE (w.second.hasKeyboardFocus (false));
}

TEST (WindowFocus, settlingOnAComponentWithoutTheFocusChangesNothing)
{
    TwoFocusTakers w;
    ASSERT_TRUE (w.focusFirst());

    WindowFocus::settleOn (w.second);
    EXPECT_TRUE (w.first.hasKeyboardFocus (false));

    // Nor does a component that is not showing take it.
    w.second.setVisible (false);
    WindowFocus::give (w.second);
    EXPECT_TRUE (w.first.hasKeyboardFocus (false));
}
} // namespace

// Which component a window gives its keyboard focus to when the system hands the focus back.
#include "qvf_plugin/xci/focus/WindowFocus.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
using qvf::WindowFocus;
using qvf::test::pumpMessages;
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
    EXPECT_TRUE (pumpUntil ([&]
                            { return w.second.hasKeyboardFocus (false); }));

    // Settled, the focus moves freely again: Tab to the first is not undone.
    w.first.grabKeyboardFocus();
    pumpMessages (20);
    EXPECT_TRUE (w.first.hasKeyboardFocus (false));
}

/** A text field that counts the focus changes it hears. */
struct CountingField : juce::TextEditor
{
    void focusGained (FocusChangeType cause) override
    {
        ++gains;
        juce::TextEditor::focusGained (cause);
    }

    void focusLost (FocusChangeType cause) override
    {
        ++losses;
        juce::TextEditor::focusLost (cause);
    }

    int gains = 0, losses = 0;
};

// Settling touches nobody: a text field holding the focus (whose loss would commit and close an
// edit) hears neither a loss nor a gain, and keeps the focus through the window's gain.
TEST (WindowFocus, settlingOnAFocusedTextFieldSendsItNoFocusChange)
{
    TwoFocusTakers w;
    CountingField field;
    w.window.addAndMakeVisible (field);
    field.setBounds (0, 0, 100, 20);
    ASSERT_TRUE (w.focusFirst());
    auto& peer = *w.window.getPeer();

    peer.handleFocusLoss(); // a pop-up menu's window takes the system's focus
    field.grabKeyboardFocus();
    ASSERT_TRUE (field.hasKeyboardFocus (false));
    const auto gains = field.gains;

    WindowFocus::settleOn (field);
    EXPECT_EQ (field.gains, gains);
    EXPECT_EQ (field.losses, 0);
    EXPECT_TRUE (field.hasKeyboardFocus (false));

    peer.handleFocusGain();
    EXPECT_TRUE (pumpUntil ([&]
                            { return field.hasKeyboardFocus (false); }));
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

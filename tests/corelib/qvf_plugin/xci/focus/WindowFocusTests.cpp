// Which component a window gives its keyboard focus to when the system hands the focus back.
#include "qvf_plugin/xci/focus/WindowFocus.h"

#include "support/MessageLoop.h"
#include "support/WindowNotices.h"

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

        window.addKeyListener (&keys);
        first.setBounds (0, 0, 100, 100);
        second.setBounds (100, 0, 100, 100);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
    }

    ~TwoFocusTakers()
    {
        window.removeKeyListener (&keys);
        window.removeFromDesktop();
    }

    /** Gives the first the focus once the window holds the system's, and waits until the
        window has handled the system's notice of that gain, which would otherwise come in the
        middle of the losses and gains a case makes itself; false if either never happens. */
    bool focusFirst()
    {
        if (! pumpUntil ([&]
                         {
                first.grabKeyboardFocus();
                return first.hasKeyboardFocus (false); }))
            return false;

        const auto heard = keys.presses;
        return qvf::test::sendKeyTap (*window.getPeer()) && pumpUntil ([&]
                                                                       { return keys.presses > heard; });
    }

    /** Counts the keys pressed in the window, which it lets pass. */
    struct KeyCounter : public juce::KeyListener
    {
        bool keyPressed (const juce::KeyPress&, juce::Component*) override
        {
            ++presses;
            return false;
        }

        int presses = 0;
    };

    juce::Component window, first, second;
    KeyCounter keys;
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

    // Keys that come in the same batch of events as the window's gain are handled before JUCE
    // tells its focus listeners anything: the gain itself must give the focus to the component.
    peer.handleFocusLoss();
    WindowFocus::give (w.second);
    EXPECT_TRUE (w.second.hasKeyboardFocus (false));
    peer.handleFocusGain();
    EXPECT_TRUE (w.second.hasKeyboardFocus (false)) << "a key that comes with the gain reaches another component";

    // Settled, the focus moves freely again: Tab to the first is not undone.
    w.first.grabKeyboardFocus();
    pumpMessages (20);
    EXPECT_TRUE (w.first.hasKeyboardFocus (false));
}

// A window that takes the keys itself (as the editor does) notes none at a loss that finds the
// keys in another window already (a drag's image took them first): its next gain would give them
// to itself. Settled on after the loss, the component given them keeps them through that gain.
TEST (WindowFocus, aComponentSettledOnKeepsTheFocusFromAWindowThatNotedNoneAndTakesTheKeysItself)
{
    TwoFocusTakers w;
    w.window.setWantsKeyboardFocus (true);
    ASSERT_TRUE (w.focusFirst()) << "the window never took the keyboard";
    auto& peer = *w.window.getPeer();

    w.first.giveAwayKeyboardFocus(); // the keys went to another window of the process
    peer.handleFocusLoss();
    ASSERT_EQ (peer.getLastFocusedSubcomponent(), &w.window) << "the window noted a component";

    WindowFocus::give (w.second);
    ASSERT_TRUE (w.second.hasKeyboardFocus (false));
    peer.handleFocusGain();
    EXPECT_TRUE (w.second.hasKeyboardFocus (false)) << "the window took the keys itself";
}

// A label being edited (the designer's size fields) commits and closes its edit when its text
// field has lost the focus for good; settling on it while a pop-up menu's window holds the
// system's focus leaves the edit open with what was typed, and the field holds the focus.
TEST (WindowFocus, settlingOnALabelBeingEditedKeepsTheEditOpenWithWhatWasTyped)
{
    TwoFocusTakers w;
    juce::Label label;
    label.setText ("90", juce::dontSendNotification);
    label.setEditable (true);
    w.window.addAndMakeVisible (label);
    label.setBounds (0, 0, 100, 20);
    ASSERT_TRUE (w.focusFirst());
    auto& peer = *w.window.getPeer();

    peer.handleFocusLoss(); // a pop-up menu's window takes the system's focus
    label.showEditor();
    auto* field = label.getCurrentTextEditor();
    ASSERT_NE (field, nullptr);
    field->setText ("45", false);
    ASSERT_TRUE (field->hasKeyboardFocus (false));

    WindowFocus::settleOn (label);
    peer.handleFocusGain();
    EXPECT_TRUE (field->hasKeyboardFocus (false));

    // Every notice of a change of the focus posted so far has been handled once this arrives.
    bool noticesHandled = false;
    juce::MessageManager::callAsync ([&noticesHandled]
                                     { noticesHandled = true; });
    ASSERT_TRUE (pumpUntil ([&]
                            { return noticesHandled; }));

    ASSERT_EQ (label.getCurrentTextEditor(), field) << "the edit was closed";
    EXPECT_EQ (field->getText(), "45");
    EXPECT_EQ (label.getText(), "90") << "the edit was committed";
    EXPECT_TRUE (field->hasKeyboardFocus (false));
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

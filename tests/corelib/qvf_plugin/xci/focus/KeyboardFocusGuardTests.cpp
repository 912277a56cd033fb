// The focus rule held wherever the focus comes from: a click on a panel or a button, code giving
// it, and a focused component covered later. Each case takes the keyboard focus of the shared
// display, so the suite runs alone.
#include "qvf_plugin/xci/focus/KeyboardFocusGuard.h"
#include "qvf_plugin/xci/focus/SeenFocusTraverser.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

// The names of this file live in a namespace of its own, so that no other source compiled in the
// same batch meets them.
namespace KeyboardFocusGuardTests
{
namespace
{
using qvf::KeyboardFocusGuard;
using qvf::SeenFocusTraverser;
using qvf::test::pumpMessages;
using qvf::test::pumpUntil;

/** Holds the keys as the editor base does: it wants the focus, its Tab follows the framework's
    rule, and a guard holds its children to it. It holds a panel that wants the focus, as the
    editor's widget tree does, with a button and a text field, and a panel of zero width with a
    button placed left of it. Message thread. */
struct GuardedRoot : juce::Component
{
    GuardedRoot()
    {
        setWantsKeyboardFocus (true);
        setFocusContainerType (FocusContainerType::keyboardFocusContainer);

        addAndMakeVisible (panel);
        panel.setBounds (0, 0, 200, 100);
        panel.setWantsKeyboardFocus (true);
        panel.addAndMakeVisible (button);
        button.setBounds (10, 10, 60, 20);
        panel.addAndMakeVisible (field);
        field.setBounds (10, 50, 100, 20);

        addAndMakeVisible (zeroWidthPanel);
        zeroWidthPanel.setBounds (0, 100, 0, 50);
        zeroWidthPanel.addAndMakeVisible (unseenButton);
        unseenButton.setBounds (-40, 10, 30, 20);

        button.onClick = [this]
        { ++clicks; };
        unseenButton.onClick = [this]
        { ++unseenClicks; };
    }

    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override
    {
        return std::make_unique<SeenFocusTraverser>();
    }

    /** Notes each key that reaches it and, as the editor base does, takes none. */
    bool keyPressed (const juce::KeyPress& key) override
    {
        keysHeard.add (key);
        return false;
    }

    juce::Component panel, zeroWidthPanel;
    juce::TextButton button { "seen" }, unseenButton { "unseen" };
    juce::TextEditor field;
    juce::Array<juce::KeyPress> keysHeard;
    int clicks = 0, unseenClicks = 0;
    KeyboardFocusGuard guard { *this };
};

/** A window on the desktop holding the guarded root, as a host's window holds an editor, with
    the root holding the keys. */
struct WindowAroundARoot
{
    WindowAroundARoot()
    {
        window.setBounds (100, 100, 200, 150);
        window.addAndMakeVisible (root);
        root.setBounds (0, 0, 200, 150);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
    }

    ~WindowAroundARoot() { window.removeFromDesktop(); }

    bool rootHoldsTheKeys()
    {
        return pumpUntil ([&]
                          {
            root.grabKeyboardFocus();
            return root.hasKeyboardFocus (false); });
    }

    /** Sends a key to the window as the system does. */
    void press (const juce::KeyPress& key, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            window.getPeer()->handleKeyPress (key);
    }

    /** The pointer at a point of the window with the left button down or up, as the system
        reports it (the pointer moves there first, with the button as it was). A button asks
        where the pointer really is, so it goes there too. */
    void mouse (juce::Point<int> point, bool down)
    {
        const auto onScreen = window.localPointToGlobal (point);
        juce::Desktop::setMousePosition (onScreen);
        pumpUntil ([&]
                   { return juce::Desktop::getMousePosition() == onScreen; });

        for (const auto buttons : { juce::ModifierKeys::currentModifiers, down ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys() })
            window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, point.toFloat(), buttons,
                                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                                juce::Time::currentTimeMillis());
    }

    juce::Component window;
    GuardedRoot root;
};

const juce::KeyPress returnKey (juce::KeyPress::returnKey);
const juce::KeyPress tabKey (juce::KeyPress::tabKey);
const juce::KeyPress shiftTabKey (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);

// A click on a panel that takes no focus hands it to the first component inside that may take it,
// else to the nearest parent: the button of a panel of zero width is never that component, and
// Tab from there finds nothing to go to but the panel that holds the keys.
TEST (KeyboardFocusGuardOnDesktop, aClickOnAPanelNeverHandsTheFocusToAControlNobodySees)
{
    WindowAroundARoot w;
    ASSERT_TRUE (w.rootHoldsTheKeys());
    w.root.field.setVisible (false);

    for (auto* clicked : { &w.root.zeroWidthPanel, &w.root.panel })
        for (int tabs = 0; tabs <= 3; ++tabs)
            for (const auto& tab : { tabKey, shiftTabKey })
            {
                clicked->grabKeyboardFocus();
                EXPECT_TRUE (w.root.hasKeyboardFocus (true));
                w.press (tab, tabs);
                w.press (returnKey);
                pumpMessages (5);
                EXPECT_FALSE (w.root.unseenButton.hasKeyboardFocus (false));
                EXPECT_FALSE (w.root.button.hasKeyboardFocus (false));
            }

    EXPECT_EQ (w.root.unseenClicks, 0);
    EXPECT_EQ (w.root.clicks, 0) << "a button that draws no focus takes none";
}

TEST (KeyboardFocusGuardOnDesktop, tabMovesBetweenThePanelAndTheFieldAndNowhereElse)
{
    WindowAroundARoot w;
    ASSERT_TRUE (w.rootHoldsTheKeys());
    w.root.panel.grabKeyboardFocus();

    const juce::Component* const expected[] = { &w.root.field, &w.root.panel };

    for (const auto& tab : { tabKey, shiftTabKey })
        for (auto* next : expected)
        {
            w.press (tab);
            EXPECT_TRUE (next->hasKeyboardFocus (false));
        }
}

// A click gives a button the focus in JUCE; the guard takes it off at once, before a key can
// follow, and the click itself still counts.
TEST (KeyboardFocusGuardOnDesktop, aClickedButtonKeepsNoFocusSoReturnDoesNotRepeatTheClick)
{
    WindowAroundARoot w;
    ASSERT_TRUE (w.rootHoldsTheKeys());

    const auto onButton = w.root.button.getBounds().getCentre();
    w.mouse (onButton, true);
    EXPECT_FALSE (w.root.button.hasKeyboardFocus (false));
    EXPECT_TRUE (w.root.panel.hasKeyboardFocus (false)) << "the button's panel";
    w.mouse (onButton, false);
    ASSERT_TRUE (pumpUntil ([&]
                            { return w.root.clicks == 1; }));

    w.press (returnKey);
    pumpMessages (20);
    EXPECT_EQ (w.root.clicks, 1);
}

TEST (KeyboardFocusGuardOnDesktop, focusGivenByCodeToWhatMayNotTakeItGoesToTheNearestParentThatMay)
{
    WindowAroundARoot w;
    ASSERT_TRUE (w.rootHoldsTheKeys());

    for (auto* c : { static_cast<juce::Component*> (&w.root.unseenButton), static_cast<juce::Component*> (&w.root.button) })
    {
        c->grabKeyboardFocus();
        EXPECT_TRUE (pumpUntil ([&]
                                { return ! c->hasKeyboardFocus (false) && w.root.hasKeyboardFocus (true); }));
        w.press (returnKey);
    }

    EXPECT_EQ (w.root.clicks + w.root.unseenClicks, 0);
}

// The field took the focus while it showed; covered since, it loses the focus to its panel, and
// the keys that follow go there and on to the root; Tab goes on from there.
TEST (KeyboardFocusGuardOnDesktop, aFocusedFieldCoveredSinceHearsNoKey)
{
    WindowAroundARoot w;
    ASSERT_TRUE (w.rootHoldsTheKeys());
    w.root.field.grabKeyboardFocus();
    ASSERT_TRUE (w.root.field.hasKeyboardFocus (false));
    pumpMessages (20); // the guard learns of the focus from the desktop's notice

    juce::Component cover;
    w.root.panel.addAndMakeVisible (cover);
    cover.setBounds (0, 40, 200, 40);
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! w.root.field.hasKeyboardFocus (false); }));

    w.press (juce::KeyPress ('x', {}, 'x'));
    EXPECT_EQ (w.root.field.getText(), "");
    EXPECT_TRUE (w.root.panel.hasKeyboardFocus (false));
    ASSERT_EQ (w.root.keysHeard.size(), 1);
    EXPECT_EQ (w.root.keysHeard[0], juce::KeyPress ('x', {}, 'x'));

    w.root.panel.removeChildComponent (&cover);
    w.press (tabKey);
    EXPECT_TRUE (w.root.field.hasKeyboardFocus (false)) << "seen again, Tab reaches it";
}
} // namespace
} // namespace KeyboardFocusGuardTests

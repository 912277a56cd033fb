// The system's keyboard focus that a passing window of the process (a pop-up menu's, a drag's
// image) took from the editor's window comes back to the component that held the keys.
#include "qvf_plugin/xci/focus/PassingWindowFocusReturn.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
using qvf::test::pumpUntil;

/** A window on the desktop with a list and a tree that take the keys, and the return over it. */
struct EditorLikeWindow
{
    EditorLikeWindow()
    {
        window.setSize (200, 100);
        window.setWantsKeyboardFocus (true);

        for (auto* c : { &list, &tree })
        {
            c->setWantsKeyboardFocus (true);
            window.addAndMakeVisible (*c);
        }

        list.setBounds (0, 0, 100, 100);
        tree.setBounds (100, 0, 100, 100);
        window.setTopLeftPosition (40, 40);
        window.addToDesktop (0);
        window.setVisible (true);
    }

    ~EditorLikeWindow() { window.removeFromDesktop(); }

    /** Gives the list the keys once the window holds the system's focus, and waits until JUCE
        has told its listeners; false if that never happens. */
    bool focusList()
    {
        return pumpUntil ([&]
                          {
            list.grabKeyboardFocus();
            return list.hasKeyboardFocus (false) && window.getPeer()->isFocused(); })
               && settle();
    }

    /** Lets JUCE tell its focus listeners of every change made so far. */
    static bool settle()
    {
        bool told = false;
        juce::MessageManager::callAsync ([&told]
                                         { told = true; });
        return pumpUntil ([&]
                          { return told; });
    }

    juce::Component window, list, tree;
    qvf::PassingWindowFocusReturn focusReturn { window };
};

/** A temporary window of the process over the editor's, as a menu's or a drag image's. */
std::unique_ptr<juce::Component> makePassingWindow()
{
    auto passing = std::make_unique<juce::Component>();
    passing->setWantsKeyboardFocus (true);
    passing->setBounds (60, 60, 80, 40);
    passing->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    passing->setVisible (true);
    return passing;
}

/** A press and a release in the window, as JUCE's peer takes them from the X server: a press
    brings the window to the front and focuses it first. */
void pressIn (juce::Component& passing)
{
    auto& peer = *passing.getPeer();
    const auto time = juce::Time::currentTimeMillis();
    peer.toFront (true);

    for (const auto mods : { juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() })
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { 10.0f, 10.0f }, mods,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
}

// However the passing window took the system's focus (a press in it, as in a menu's; a
// component in it taking the keys, as a drag's image does) and however it goes (hidden, as a
// menu closes or a drag ends; deleted), the editor's window holds the system's focus after it,
// and the list that held the keys before holds them again.
TEST (PassingWindowFocusReturnOnDesktop, theFocusComesBackToTheComponentThatHeldTheKeysAsThePassingWindowGoes)
{
    using Step = std::function<void (std::unique_ptr<juce::Component>&)>;
    const Step pressed = [] (auto& passing)
    { pressIn (*passing); };
    const Step tookTheKeys = [] (auto& passing)
    { passing->grabKeyboardFocus(); };
    const Step hidden = [] (auto& passing)
    { passing->setVisible (false); };
    const Step deleted = [] (auto& passing)
    { passing.reset(); };

    const struct
    {
        const char* what;
        Step takeFocus, go;
    } rows[] = {
        { "a menu clicked, then hidden", pressed, hidden },
        { "a menu clicked, then deleted", pressed, deleted },
        { "a drag image, hidden at the drop", tookTheKeys, hidden },
        { "a drag image, deleted", tookTheKeys, deleted },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        EditorLikeWindow editor;
        ASSERT_TRUE (editor.focusList()) << "the window never took the keyboard";

        auto passing = makePassingWindow();
        ASSERT_TRUE (pumpUntil ([&]
                                { return passing->isShowing(); }));
        row.takeFocus (passing);
        ASSERT_TRUE (pumpUntil ([&]
                                { return passing->getPeer()->isFocused(); }))
            << "the passing window never took the system's focus";
        ASSERT_TRUE (EditorLikeWindow::settle());

        row.go (passing);
        EXPECT_TRUE (editor.window.getPeer()->isFocused()) << "the focus fell out of the process's windows";
        EXPECT_TRUE (pumpUntil ([&]
                                { return editor.list.hasKeyboardFocus (false); }))
            << "the list does not hold the keys again";
        passing.reset();
    }
}

// A passing window that goes without the system's focus (a tooltip, a menu closed from the
// keyboard) moves no focus: the tree given the keys in between keeps them.
TEST (PassingWindowFocusReturnOnDesktop, aPassingWindowGoingWithoutTheFocusMovesNone)
{
    EditorLikeWindow editor;
    ASSERT_TRUE (editor.focusList());

    auto passing = makePassingWindow();
    ASSERT_TRUE (pumpUntil ([&]
                            { return passing->isShowing(); }));
    editor.tree.grabKeyboardFocus();
    ASSERT_TRUE (EditorLikeWindow::settle());
    passing->setVisible (false);
    ASSERT_TRUE (EditorLikeWindow::settle());
    EXPECT_TRUE (editor.tree.hasKeyboardFocus (false));
}
} // namespace

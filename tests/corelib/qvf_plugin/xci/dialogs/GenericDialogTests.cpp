#include "qvf_plugin/xci/dialogs/GenericDialog.h"

#include "support/ComponentSnapshot.h"
#include "support/MessageLoop.h"
#include "support/PinnedColourScheme.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

// The names of this file live in a namespace of its own, so that the using-directive reaches no
// other source compiled in the same batch.
namespace GenericDialogTests
{
using namespace qvf;
using namespace ::qvf::test;

namespace
{
struct RecordingListener : GenericDialog::Listener
{
    void dialogDismissed (int index) override { indices.push_back (index); }
    std::vector<int> indices;
};

juce::AttributedString someText()
{
    juce::AttributedString text;
    text.append ("Question?", juce::Font (14.0f), juce::Colours::white);
    return text;
}

/** A dialog with Yes and No, optionally an extra component, at the given size. */
std::unique_ptr<GenericDialog> makeDialog (int width, int height, bool withExtra)
{
    auto dialog = std::make_unique<GenericDialog>();
    dialog->addButton ("Yes");
    dialog->addButton ("No");

    if (withExtra)
    {
        dialog->extraComponent = std::make_unique<juce::TextEditor>();
        dialog->layoutItems();
    }

    dialog->setText (someText());
    dialog->setSize (width, height);
    return dialog;
}
} // namespace

TEST (GenericDialog, laysOutTextExtraComponentAndARightAlignedButtonRowInAContentBoxOfAtMost400)
{
    struct Row
    {
        int width, height;
        bool withExtra;
        juce::Rectangle<int> text, extra, buttonRow;
    };

    const Row rows[] = {
        // content box 252 x 152 at (24, 24); two items: text 152 - 25 high
        { 300, 200, false, { 24, 24, 252, 127 }, {}, { 152, 156, 124, 20 } },
        // three items: text 152 - 50 high, the extra component 5 below it, the row 5 below that
        { 300, 200, true, { 24, 24, 252, 102 }, { 24, 131, 252, 20 }, { 152, 156, 124, 20 } },
        // larger than 448 x 448: a centred 400 x 400 box at (100, 50)
        { 600, 500, false, { 100, 50, 400, 375 }, {}, { 376, 430, 124, 20 } },
    };

    for (const auto& row : rows)
    {
        const auto dialog = makeDialog (row.width, row.height, row.withExtra);
        const auto where = juce::String (row.width) + " x " + juce::String (row.height);

        EXPECT_EQ (dialog->getTextComponent().getBounds(), row.text) << where;
        EXPECT_EQ (dialog->getButtonRow().getBounds(), row.buttonRow) << where;
        EXPECT_EQ (dialog->getButton (0)->getBounds(), juce::Rectangle<int> (0, 0, 60, 20));
        EXPECT_EQ (dialog->getButton (1)->getBounds(), juce::Rectangle<int> (64, 0, 60, 20));

        if (row.withExtra)
        {
            EXPECT_EQ (dialog->extraComponent->getBounds(), row.extra) << where;
        }
    }
}

TEST (GenericDialog, aTooSmallDialogLaysNothingOut)
{
    const auto dialog = makeDialog (300, 200, false);
    const auto before = dialog->getTextComponent().getBounds();
    dialog->setSize (8, 300);
    EXPECT_EQ (dialog->getTextComponent().getBounds(), before);
}

TEST (GenericDialog, aButtonHidesTheDialogAndReportsItsIndexToListenerThenCallback)
{
    for (int pressed : { 0, 1 })
    {
        const auto dialog = makeDialog (300, 200, false);
        RecordingListener listener;
        std::vector<juce::String> order;
        dialog->listener = &listener;
        dialog->onButton = [&] (int index)
        {
            order.push_back ("callback " + juce::String (index));
            EXPECT_EQ (listener.indices.size(), 1u) << "the listener hears first";
        };

        ASSERT_TRUE (dialog->isVisible());
        dialog->getButton (pressed)->triggerClick();
        pumpMessages (20);

        EXPECT_FALSE (dialog->isVisible());
        EXPECT_EQ (listener.indices, std::vector<int> { pressed });
        EXPECT_EQ (order, std::vector<juce::String> { "callback " + juce::String (pressed) });
    }
}

TEST (GenericDialog, aListenerMayDeleteTheDialog)
{
    auto dialog = makeDialog (300, 200, false);

    struct Deleting : GenericDialog::Listener
    {
        void dialogDismissed (int) override { owner.reset(); }
        std::unique_ptr<GenericDialog>& owner;
        explicit Deleting (std::unique_ptr<GenericDialog>& o) : owner (o) {}
    } deleting (dialog);

    bool called = false;
    dialog->listener = &deleting;
    dialog->onButton = [&] (int)
    { called = true; };
    dialog->buttonClicked (dialog->getButton (1));

    EXPECT_EQ (dialog, nullptr);
    EXPECT_FALSE (called);
}

TEST (GenericDialog, aFillParentDialogFollowsItsParentLess20WithoutTheCap)
{
    juce::Component parent;
    parent.setSize (300, 400);
    const auto dialog = makeDialog (100, 100, false);
    parent.addAndMakeVisible (*dialog);
    dialog->fillParent = true;
    dialog->parentSizeChanged();

    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (10, 10, 280, 380));
    EXPECT_TRUE (dialog->isAlwaysOnTop());

    parent.setSize (900, 700);
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (10, 10, 880, 680));

    dialog->fillParent = false;
    parent.setSize (500, 500);
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (10, 10, 880, 680));
}

TEST (GenericDialogFocus, theExtraComponentHasTheKeyboardFocusOnceShown)
{
    juce::Component window;
    window.setBounds (0, 0, 400, 300);
    window.addToDesktop (0);
    window.setVisible (true);

    auto dialog = std::make_unique<GenericDialog>();
    dialog->addButton ("Ok");
    dialog->extraComponent = std::make_unique<juce::TextEditor>();
    dialog->layoutItems();
    window.addAndMakeVisible (*dialog);
    dialog->setBounds (window.getLocalBounds());
    dialog->setText (someText());

    EXPECT_TRUE (dialog->extraComponent->hasKeyboardFocus (false));
    EXPECT_TRUE (dialog->isAlwaysOnTop());

    dialog.reset();
    window.removeFromDesktop();
}

TEST (GenericDialog, drawsADarkPanelWithABrightFrameInsetBy5)
{
    const PinnedColourScheme scheme;
    const auto dialog = makeDialog (300, 200, false);
    const auto image = renderComponent (*dialog);

    EXPECT_TRUE (coloursMatch (pixelAt (image, 150, 2), juce::Colour (0xcc000000), 3)) << "black at 0.8 opacity";
    EXPECT_TRUE (coloursMatch (pixelAt (image, 5, 100), schemeTextBright, 40)) << "the frame at x = 5";
    EXPECT_TRUE (coloursMatch (pixelAt (image, 100, 5), schemeTextBright, 40)) << "the frame at y = 5";
    EXPECT_TRUE (coloursMatch (pixelAt (image, 1, 100), juce::Colour (0xcc000000), 3)) << "nothing outside the frame";
}

namespace
{
/** A window holding an item that reacts to Return as the top bar's items do, and a name dialog
    over it, on the (virtual) screen: keyboard focus needs a window that holds the system's. */
struct DialogInWindow
{
    DialogInWindow()
    {
        window.setSize (285, 522);
        window.addAndMakeVisible (topBarItem);
        topBarItem.setBounds (0, 0, 46, 46);
        topBarItem.onClick = [this]
        { ++topBarClicks; };

        dialog.addButton ("Ok");
        dialog.addButton ("Cancel");
        dialog.extraComponent = std::make_unique<juce::TextEditor>();
        dialog.layoutItems();
        window.addChildComponent (dialog);
        dialog.fillParent = true;
        dialog.parentSizeChanged();

        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
    }

    ~DialogInWindow() { window.removeFromDesktop(); }

    juce::Component* field() const { return dialog.extraComponent.get(); }

    /** Sends a key to the window as the system does: to the focused component, then its parents. */
    void press (const juce::KeyPress& key)
    {
        if (auto* peer = window.getPeer())
            peer->handleKeyPress (key);
    }

    juce::Component window;
    juce::TextButton topBarItem { "menu" };
    GenericDialog dialog;
    int topBarClicks = 0;
};
} // namespace

TEST (GenericDialogFocus, aDialogShownWhileAnotherComponentHasTheFocusTakesItOnItsField)
{
    DialogInWindow w;
    ASSERT_TRUE (pumpUntil ([&]
                            {
        w.topBarItem.grabKeyboardFocus();
        return w.topBarItem.hasKeyboardFocus (false); }))
        << "the window never took the keyboard";

    w.dialog.setText (someText());
    EXPECT_TRUE (w.field()->hasKeyboardFocus (false));

    // The window hands the focus back to the component it remembers, as it does when a pop-up
    // menu closes or the window manager activates it: the dialog takes it back.
    w.topBarItem.grabKeyboardFocus();
    EXPECT_TRUE (pumpUntil ([&]
                            { return w.field()->hasKeyboardFocus (false); }));

    // Hidden, the dialog lets the focus be.
    w.dialog.buttonClicked (w.dialog.getButton (1));
    w.topBarItem.grabKeyboardFocus();
    pumpMessages (20);
    EXPECT_TRUE (w.topBarItem.hasKeyboardFocus (false));
}

TEST (GenericDialogFocus, keysWhileADialogShowsNeverReachTheComponentsBehindIt)
{
    DialogInWindow w;
    ASSERT_TRUE (pumpUntil ([&]
                            {
        w.topBarItem.grabKeyboardFocus();
        return w.topBarItem.hasKeyboardFocus (false); }));

    w.dialog.setText (someText());
    w.topBarItem.grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([&]
                            { return w.field()->hasKeyboardFocus (false); }));

    for (const auto& key : { juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::spaceKey),
                             juce::KeyPress ('x', {}, 'x'), juce::KeyPress (juce::KeyPress::F5Key) })
    {
        w.press (key);
        pumpMessages (5);
    }

    EXPECT_EQ (w.topBarClicks, 0);
    EXPECT_EQ (dynamic_cast<juce::TextEditor*> (w.field())->getText(), "x");
}

namespace
{
/** A window that notes every key and every key going down that reaches it, whether through its
    own keyPressed and keyStateChanged or through a key listener on it, the way JUCE's buttons with
    a shortcut and its command manager watch the keys from the window's top: a button that hears
    its key go down clicks when the key goes up. Message thread. */
struct KeyNotingWindow : juce::Component, private juce::KeyListener
{
    KeyNotingWindow() { addKeyListener (this); }
    ~KeyNotingWindow() override { removeKeyListener (this); }

    bool keyPressed (const juce::KeyPress&) override { return heard (keys); }
    bool keyStateChanged (bool isKeyDown) override { return isKeyDown && heard (keysDown); }
    bool keyPressed (const juce::KeyPress&, juce::Component*) override { return heard (keys); }
    bool keyStateChanged (bool isKeyDown, juce::Component*) override { return isKeyDown && heard (keysDown); }

    static bool heard (int& count)
    {
        ++count;
        return false;
    }

    int keys = 0, keysDown = 0;
};
} // namespace

// A button's own key presses it as the key goes down, once, whether the dialog or its field holds
// the keys, and nothing behind the dialog hears the key or its going down: a watcher of the keys'
// states behind would answer when the key goes up, after the press has done its work.
TEST (GenericDialogFocus, aButtonsOwnKeyPressesItOnThePressAndNothingBehindHearsTheKey)
{
    const struct
    {
        const char* key;
        juce::KeyPress press;
        int button;
    } rows[] = {
        { "Return", juce::KeyPress (juce::KeyPress::returnKey), 0 },
        { "Escape", juce::KeyPress (juce::KeyPress::escapeKey), 1 },
    };

    for (const bool withField : { false, true })
        for (const auto& row : rows)
        {
            SCOPED_TRACE (juce::String (row.key) + (withField ? " in the field" : " on the dialog"));
            KeyNotingWindow window;
            window.setSize (285, 522);
            RecordingListener listener;
            GenericDialog dialog;
            dialog.addButton ("Ok", juce::KeyPress (juce::KeyPress::returnKey));
            dialog.addButton ("Cancel", juce::KeyPress (juce::KeyPress::escapeKey));

            if (withField)
            {
                // As a name field: Return and Escape go on to the dialog.
                auto field = std::make_unique<juce::TextEditor>();
                field->setEscapeAndReturnKeysConsumed (false);
                dialog.extraComponent = std::move (field);
                dialog.layoutItems();
            }

            dialog.listener = &listener;
            window.addChildComponent (dialog);
            dialog.fillParent = true;
            dialog.parentSizeChanged();
            window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
            window.setVisible (true);
            dialog.setText (someText());
            auto* holder = withField ? dialog.extraComponent.get() : static_cast<juce::Component*> (&dialog);
            ASSERT_TRUE (pumpUntil ([&]
                                    {
                holder->grabKeyboardFocus();
                return holder->hasKeyboardFocus (false); }))
                << "the window never took the keyboard";

            // As the system delivers a key: its state goes down, the key is pressed, its state goes up.
            auto* peer = window.getPeer();
            peer->handleKeyUpOrDown (true);
            peer->handleKeyPress (row.press);
            EXPECT_TRUE (pumpUntil ([&]
                                    { return ! listener.indices.empty(); }))
                << "the button answers before the key goes up";
            peer->handleKeyUpOrDown (false);
            pumpMessages (20);

            EXPECT_EQ (listener.indices, std::vector<int> { row.button });
            EXPECT_EQ (window.keys, 0);
            EXPECT_EQ (window.keysDown, 0);
        }
}

namespace
{
/** Puts a text field into the window and gives it the keyboard focus; false if it never gets it. */
bool focusAFieldBehind (DialogInWindow& w, juce::TextEditor& field)
{
    w.window.addAndMakeVisible (field);
    field.setBounds (100, 100, 100, 20);
    return pumpUntil ([&]
                      {
        field.grabKeyboardFocus();
        return field.hasKeyboardFocus (false); });
}
} // namespace

// A dialog that closes, by a button or by its owner hiding or deleting it, gives the keyboard back
// to the component that held it before the dialog took it, not to the first button behind it,
// which would answer the next Return.
TEST (GenericDialogFocus, aClosedDialogGivesTheFocusBackToWhereItWasBeforeItOpened)
{
    const std::function<void (GenericDialog&)> closings[] = {
        [] (GenericDialog& dialog)
        { dialog.buttonClicked (dialog.getButton (0)); },
        [] (GenericDialog& dialog)
        { dialog.setVisible (false); },
    };

    for (const auto& close : closings)
    {
        DialogInWindow w;
        juce::TextEditor before;
        ASSERT_TRUE (focusAFieldBehind (w, before));

        w.dialog.setText (someText());
        ASSERT_TRUE (w.field()->hasKeyboardFocus (false));

        close (w.dialog);
        EXPECT_TRUE (before.hasKeyboardFocus (false));

        w.press (juce::KeyPress (juce::KeyPress::returnKey));
        pumpMessages (5);
        EXPECT_EQ (w.topBarClicks, 0);
    }
}

// A dialog chosen from a pop-up menu opens while the menu's window holds the system's focus, so
// nothing of the editor's window holds it: closed, the dialog gives the focus to the component that
// held it before the menu opened.
TEST (GenericDialogFocus, aDialogOpenedFromAPopupMenuGivesTheFocusBackToWhereItWasBeforeTheMenu)
{
    DialogInWindow w;
    juce::TextEditor before;
    ASSERT_TRUE (focusAFieldBehind (w, before));

    // The menu's window takes the system's focus.
    w.window.getPeer()->handleFocusLoss();
    ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);

    w.dialog.setText (someText());
    ASSERT_TRUE (w.field()->hasKeyboardFocus (false));

    w.dialog.buttonClicked (w.dialog.getButton (1));
    EXPECT_TRUE (before.hasKeyboardFocus (false));
}

TEST (GenericDialogFocus, aDialogDeletedWhileItHoldsTheFocusGivesItBack)
{
    DialogInWindow w;
    juce::TextEditor before;
    ASSERT_TRUE (focusAFieldBehind (w, before));

    auto dialog = std::make_unique<GenericDialog>();
    dialog->addButton ("Ok");
    w.window.addChildComponent (*dialog);
    dialog->fillParent = true;
    dialog->parentSizeChanged();
    dialog->setText (someText());
    ASSERT_TRUE (dialog->hasKeyboardFocus (true));

    dialog.reset();
    EXPECT_TRUE (before.hasKeyboardFocus (false));
}
} // namespace GenericDialogTests

namespace GenericDialogTests
{
namespace
{
/** The window's peer handles the pointer as the system delivers it: a press and release at the
    point, a drag upwards from it, or a wheel turn over it. */
struct PointerOnWindow
{
    explicit PointerOnWindow (juce::Component& windowToUse) : window (windowToUse) {}

    void send (juce::Point<float> position, juce::ModifierKeys buttons)
    {
        if (auto* peer = window.getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, buttons,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    time += 500);
    }

    void click (juce::Point<float> position)
    {
        send (position, {});
        send (position, juce::ModifierKeys::leftButtonModifier);
        send (position, {});
    }

    void dragUp (juce::Point<float> position)
    {
        send (position, {});

        for (float rise = 0.0f; rise <= 40.0f; rise += 10.0f)
            send (position.translated (0.0f, -rise), juce::ModifierKeys::leftButtonModifier);

        send (position.translated (0.0f, -40.0f), {});
    }

    void turnWheel (juce::Point<float> position)
    {
        send (position, {});

        if (auto* peer = window.getPeer())
            peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, position, time += 500,
                                    { 0.0f, 0.5f, false, false, false });
    }

    juce::Component& window;
    juce::int64 time = juce::Time::currentTimeMillis();
};
} // namespace

// Around the dialog, whatever its size, the pointer reaches nothing: not the top bar item in the
// window's corner, which lies partly clear of a dialog that fills the window less 10 each way, nor
// a knob beside a smaller dialog, dragged or turned with the wheel. Once the dialog closes, both
// answer again.
TEST (GenericDialogPointer, nothingAroundAShowingDialogAnswersThePointerAndEverythingDoesOnceItCloses)
{
    const struct
    {
        const char* kind;
        std::function<void (GenericDialog&)> size;
    } dialogSizes[] = {
        { "filling the window less 20", [] (GenericDialog&) {} },
        { "200 square in the middle", [] (GenericDialog& dialog)
          { dialog.centreWithSize (200, 200); } },
    };

    for (const auto windowSize : { juce::Point<int> (213, 391), juce::Point<int> (285, 522), juce::Point<int> (427, 782) })
        for (const auto& dialogSize : dialogSizes)
        {
            SCOPED_TRACE (juce::String (dialogSize.kind) + " at " + windowSize.toString());
            DialogInWindow w;
            w.window.setSize (windowSize.x, windowSize.y);

            juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
            knob.setRange (0.0, 1.0);
            knob.setValue (0.5);
            w.window.addAndMakeVisible (knob);
            knob.setBounds (windowSize.x - 90, windowSize.y - 90, 90, 90);

            const juce::Point<float> corner { 4.0f, 4.0f };
            const auto knobEdge = knob.getBounds().toFloat().getBottomRight() - juce::Point<float> (5.0f, 5.0f);
            PointerOnWindow pointer (w.window);

            w.dialog.setText (someText());
            dialogSize.size (w.dialog);
            ASSERT_TRUE (w.dialog.isShowing());
            ASSERT_FALSE (w.dialog.getBounds().toFloat().contains (corner));
            ASSERT_FALSE (w.dialog.getBounds().toFloat().contains (knobEdge));

            pointer.click (corner);
            pointer.dragUp (knobEdge);
            pointer.turnWheel (knobEdge);
            pumpMessages (5);
            EXPECT_EQ (w.topBarClicks, 0);
            EXPECT_EQ (knob.getValue(), 0.5);
            EXPECT_TRUE (w.field()->hasKeyboardFocus (false)) << "a click beside the dialog leaves the keys in it";

            w.dialog.buttonClicked (w.dialog.getButton (1));
            pointer.click (corner);
            EXPECT_EQ (w.topBarClicks, 1);
            pointer.turnWheel (knobEdge);
            EXPECT_NE (knob.getValue(), 0.5);
        }
}
namespace
{
/** What lies beneath a dialog and answers the wheel and the magnify gesture, as a panel that zooms
    or a control that turns: it counts each of them that reaches it. */
struct TurningParent : juce::Component
{
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheelTurns; }
    void mouseMagnify (const juce::MouseEvent&, float) override { ++magnifyGestures; }

    int wheelTurns = 0;
    int magnifyGestures = 0;
};
} // namespace

// The mouse hands the wheel and the magnify gesture to the component under it, and a component
// hands both on to its parent unless it keeps them: the backdrop beside a dialog keeps them, so
// nothing beneath the dialog turns or zooms while it shows.
TEST (GenericDialogPointer, wheelAndMagnifyBesideAShowingDialogNeverReachWhatLiesBeneath)
{
    TurningParent beneath;
    beneath.setSize (285, 522);
    beneath.setVisible (true);
    GenericDialog dialog;
    dialog.addButton ("Ok");
    beneath.addChildComponent (dialog);
    dialog.centreWithSize (200, 200);
    dialog.setText (someText());
    ASSERT_TRUE (dialog.isVisible());

    const juce::MouseWheelDetails wheel { 0.0f, 0.5f, false, false, false };

    for (const auto point : { juce::Point<int> (4, 4), juce::Point<int> (280, 517), juce::Point<int> (142, 30) })
    {
        SCOPED_TRACE (point.toString());
        auto* under = beneath.getComponentAt (point);
        ASSERT_NE (under, nullptr);
        ASSERT_NE (under, &beneath) << "something lies over the parent beside the dialog";
        ASSERT_FALSE (dialog.isParentOf (under));

        const auto position = under->getLocalPoint (&beneath, point).toFloat();
        under->mouseWheelMove (makeMouseEvent (*under, position, position, 0, {}), wheel);
        under->mouseMagnify (makeMouseEvent (*under, position, position, 0, {}), 2.0f);
        EXPECT_EQ (beneath.wheelTurns, 0);
        EXPECT_EQ (beneath.magnifyGestures, 0);
        beneath.wheelTurns = beneath.magnifyGestures = 0;
    }

    // A plain component in the backdrop's place hands them on: what a leaking backdrop would do.
    juce::Component handsOn;
    beneath.addAndMakeVisible (handsOn);
    handsOn.setBounds (beneath.getLocalBounds());
    handsOn.mouseWheelMove (makeMouseEvent (handsOn, {}, {}, 0, {}), wheel);
    handsOn.mouseMagnify (makeMouseEvent (handsOn, {}, {}, 0, {}), 2.0f);
    EXPECT_EQ (beneath.wheelTurns, 1);
    EXPECT_EQ (beneath.magnifyGestures, 1);
}
} // namespace GenericDialogTests

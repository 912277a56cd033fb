// The in-place layout designer: switching editing on and off, dragging widgets, the "Properties"
// window and its rows, alignment marks, and widgets that go while the window shows them.
#include "corelib/qvf_plugin/xci/builder/BuilderFixture.h"

#include "qvf_plugin/interthread/MessageNames.h"
#include "qvf_plugin/xci/designer/ComponentDesigner.h"
#include "qvf_plugin/xci/designer/ComponentPropertiesEditor.h"
#include "qvf_plugin/xci/designer/ComponentPropertiesWindow.h"

#include "support/ComponentSnapshot.h"
#include "support/MessageLoop.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

using qvf::ComponentDesigner;
using qvf::ComponentPropertiesWindow;
using qvf::test::element;
using qvf::test::RecordingWidget;

namespace
{
/** Two widgets: "behind" (10, 30, 50, 40, blue) and "front" (10, 10, 50, 40, red), sharing x, and
    "hidden" (120, 10, 30, 30), hidden. */
struct DesignerFixture : public qvf::test::BuilderFixture
{
    DesignerFixture()
    {
        build ([] (qvf::Store& store)
               {
            const auto top = store.getDefinitionTree();
            element (top, "behind", 10, 30, 50, 40, "ff0000ff");
            element (top, "front", 10, 10, 50, 40, "ffff0000");
            qvf::UiDefinition (element (top, "hidden", 120, 10, 30, 30, "ff00ff00")).hide(); });
    }

    void toggle()
    {
        router.sendMessage ({ router.getMessageId (qvf::MessageNames::toggleEditGui), {} });
    }

    ComponentDesigner& designerOf (const juce::String& path) const
    {
        return *widget (path)->getDesigner();
    }

    /** A mouse event on the designer, at position, the button having gone down at downPosition. */
    static juce::MouseEvent mouseAt (ComponentDesigner& designer, juce::Point<float> position, juce::Point<float> downPosition)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &designer, &designer, now, downPosition, now, 1, position != downPosition);
    }

    static void click (ComponentDesigner& designer)
    {
        designer.mouseDown (mouseAt (designer, { 5.0f, 5.0f }, { 5.0f, 5.0f }));
        designer.mouseUp (mouseAt (designer, { 5.0f, 5.0f }, { 5.0f, 5.0f }));
    }

    /** Types text into a row: sets its value and delivers the change at once (a row's listeners
        normally hear of it asynchronously). */
    static void type (juce::Value& row, const juce::String& text)
    {
        row = text;
        row.getValueSource().sendChangeMessage (true);
    }

    static ComponentPropertiesWindow* window() { return ComponentPropertiesWindow::getInstanceWithoutCreating(); }
};

using ComponentDesignerTest = DesignerFixture;
} // namespace

TEST_F (ComponentDesignerTest, aToggleCoversEachVisibleTargetAndASecondOneLeavesEveryDesignerAsItWas)
{
    auto& front = designerOf ("front");
    auto& hidden = designerOf ("hidden");
    EXPECT_EQ (front.getName(), "front-designer");
    EXPECT_EQ (front.getParentComponent(), nullptr);

    toggle();
    EXPECT_TRUE (front.isEditing());
    EXPECT_EQ (front.getParentComponent(), componentOf ("front"));
    EXPECT_EQ (componentOf ("front")->getIndexOfChildComponent (&front), 0);
    EXPECT_EQ (front.getBounds(), juce::Rectangle<int> (0, 0, 50, 40));
    EXPECT_TRUE (front.isVisible());

    // A hidden target gets no overlay.
    EXPECT_TRUE (hidden.isEditing());
    EXPECT_EQ (hidden.getParentComponent(), nullptr);

    toggle();
    for (const auto* path : { "behind", "front", "hidden" })
    {
        EXPECT_FALSE (designerOf (path).isEditing()) << path;
        EXPECT_EQ (designerOf (path).getParentComponent(), nullptr) << path;
    }
}

TEST_F (ComponentDesignerTest, aKeyPressLeavesEditingForThatDesignerAlone)
{
    toggle();
    auto& front = designerOf ("front");

    EXPECT_TRUE (front.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (front.isEditing());
    EXPECT_EQ (front.getParentComponent(), nullptr);
    EXPECT_TRUE (designerOf ("behind").isEditing());

    toggle(); // turns it back on while it turns the others off
    EXPECT_TRUE (front.isEditing());
    EXPECT_FALSE (designerOf ("behind").isEditing());
}

TEST_F (ComponentDesignerTest, aDragMovesTheTargetByTheRoundedOffsetAndKeepsItsSize)
{
    toggle();
    auto& front = designerOf ("front");

    front.mouseDown (mouseAt (front, { 5.0f, 5.0f }, { 5.0f, 5.0f }));
    front.mouseDrag (mouseAt (front, { 15.6f, 2.7f }, { 5.0f, 5.0f }));
    front.mouseUp (mouseAt (front, { 15.6f, 2.7f }, { 5.0f, 5.0f }));

    EXPECT_EQ (componentOf ("front")->getBounds(), juce::Rectangle<int> (21, 8, 50, 40));
    // Nothing is written back into the definition.
    EXPECT_EQ ((int) widget ("front")->getDefinition().getGui().getProperty ("x"), 10);
}

TEST_F (ComponentDesignerTest, aClickShowsTheWidgetInThePropertiesWindowWhoseWidthRowResizesAndXRowDoesNot)
{
    toggle();
    click (designerOf ("front"));

    auto* shown = window();
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (shown->getName(), "Properties");
    EXPECT_EQ (shown->getPosition(), juce::Point<int> (200, 200));
    EXPECT_TRUE (shown->isOnDesktop());
    EXPECT_EQ (shown->getTitleBarHeight(), 15);

    auto* editor = shown->getEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidget(), widget ("front"));
    EXPECT_EQ (editor->getNameValue().toString(), "front");
    EXPECT_EQ (editor->getWidthValue().toString(), "50");
    EXPECT_EQ (editor->getYValue().toString(), "10");

    auto* front = componentOf ("front");
    type (editor->getWidthValue(), "120");
    EXPECT_EQ (front->getBounds(), juce::Rectangle<int> (10, 10, 120, 40));

    type (editor->getXValue(), "77");
    type (editor->getNameValue(), "renamed");
    type (editor->getHeightValue(), "45.9");
    EXPECT_EQ (front->getBounds(), juce::Rectangle<int> (10, 10, 120, 45));
    EXPECT_EQ (front->getName(), "front");
}

// The overlay covers its widget whole after the Properties window's size rows change it, smaller
// or larger: its outline is drawn round the new edges, and a press anywhere on the widget, the
// strip a taller one gained at its foot too, reaches the overlay (a drag moves the widget) and not
// the widget under it (a drag would turn a knob).
TEST_F (ComponentDesignerTest, theOverlayFollowsItsWidgetWhenTheSizeRowsShrinkOrGrowIt)
{
    toggle();
    auto& overlay = designerOf ("front");
    click (overlay);
    auto* editor = window() != nullptr ? window()->getEditor() : nullptr;
    ASSERT_NE (editor, nullptr);
    auto* front = componentOf ("front");

    const struct
    {
        bool width;
        const char* typed;
        juce::Rectangle<int> covered;
    } rows[] = {
        { true, "30", { 0, 0, 30, 40 } },
        { false, "25", { 0, 0, 30, 25 } },
        { false, "52", { 0, 0, 30, 52 } },
        { true, "70", { 0, 0, 70, 52 } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.width ? "width " : "height ") + row.typed);
        type (row.width ? editor->getWidthValue() : editor->getHeightValue(), row.typed);
        ASSERT_EQ (front->getLocalBounds(), row.covered);
        EXPECT_EQ (overlay.getBounds(), row.covered);
        const auto foot = row.covered.getBottomRight() - juce::Point<int> (2, 2);
        EXPECT_EQ (front->getComponentAt (foot), &overlay) << "a press at the widget's far corner misses the overlay";
    }

    // Out of editing the overlay is off the widget, and a resize leaves it there.
    toggle();
    front->setSize (40, 40);
    EXPECT_EQ (overlay.getParentComponent(), nullptr);
    EXPECT_EQ (overlay.getBounds(), juce::Rectangle<int> (0, 0, 70, 52));
}

TEST_F (ComponentDesignerTest, aSecondWidgetsClickReplacesTheContentAndClosingMakesANewWindowNextTime)
{
    toggle();
    click (designerOf ("front"));
    auto* first = window();
    ASSERT_NE (first, nullptr);

    click (designerOf ("behind"));
    EXPECT_EQ (window(), first);
    EXPECT_EQ (window()->getEditor()->getWidget(), widget ("behind"));

    first->closeButtonPressed();
    EXPECT_EQ (window(), nullptr);

    click (designerOf ("front"));
    ASSERT_NE (window(), nullptr);
    EXPECT_EQ (window()->getPosition(), juce::Point<int> (200, 200));
    EXPECT_EQ (window()->getEditor()->getWidget(), widget ("front"));
}

TEST_F (ComponentDesignerTest, deletingTheWidgetsWhileTheWindowShowsOneClosesIt)
{
    toggle();
    click (designerOf ("behind"));
    click (designerOf ("front"));
    ASSERT_NE (window(), nullptr);

    builder.reset(); // as an editor closing (AddressSanitizer checks nothing touches the widgets)

    EXPECT_EQ (window(), nullptr);
}

TEST_F (ComponentDesignerTest, deletingAnotherWidgetLeavesTheWindowOpen)
{
    toggle();
    click (designerOf ("front"));
    ASSERT_NE (window(), nullptr);

    qvf::ObjConfig config;
    config.element = widget ("behind")->getConfig().element;
    std::make_unique<RecordingWidget> (config, log).reset();

    EXPECT_NE (window(), nullptr);
}

TEST_F (ComponentDesignerTest, rowsTypedIntoAfterTheWidgetWentChangeNothing)
{
    qvf::ObjConfig config;
    config.element = widget ("front")->getConfig().element;
    auto lone = std::make_unique<RecordingWidget> (config, log);
    lone->setBounds (1, 2, 30, 40);
    qvf::ComponentPropertiesEditor editor (*lone);

    lone.reset();
    type (editor.getWidthValue(), "99"); // AddressSanitizer checks nothing reaches the deleted widget

    EXPECT_EQ (editor.getWidget(), nullptr);
}

namespace
{
/** The designers' window on the (virtual) screen, as an editor's: keyboard focus needs a window
    that holds the system's. */
struct DesignerOnScreen : public DesignerFixture
{
    DesignerOnScreen()
    {
        // Clear of the pointer, no designer shades its widget as the pointer's hover.
        qvf::test::parkPointer();
        parent.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        parent.setVisible (true);
        toggle();
    }

    /** Gives the keyboard focus to a component of the designers' window, as a click on it does. */
    static bool focus (juce::Component& target)
    {
        return qvf::test::pumpUntil ([&]
                                     {
            target.grabKeyboardFocus();
            return target.hasKeyboardFocus (false); });
    }

    /** The text field open in the properties window's width row while it holds the focus, else null. */
    static juce::TextEditor* focusedWidthField()
    {
        auto* focused = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
        auto* shown = window() != nullptr ? window()->getEditor() : nullptr;

        if (focused == nullptr || shown == nullptr || ! shown->isParentOf (focused))
            return nullptr;

        auto* row = focused->findParentComponentOfClass<juce::PropertyComponent>();
        return row != nullptr && row->getName() == "Width" ? focused : nullptr;
    }

    /** Types keys into the properties window as the system does: to the focused component, then its
        parents. */
    static void typeKeys (std::initializer_list<juce::KeyPress> keys)
    {
        for (const auto& key : keys)
            if (auto* peer = window()->getPeer())
                peer->handleKeyPress (key);
    }
};

using ComponentDesignerFocusTest = DesignerOnScreen;
} // namespace

TEST_F (ComponentDesignerFocusTest, aClickedWidgetsPropertiesTakeTheKeyboardOnTheWidthFieldAndKeysNeverReachTheDesigner)
{
    auto& front = designerOf ("front");
    ASSERT_TRUE (focus (front)) << "the designers' window never took the keyboard";

    click (front);
    ASSERT_NE (window(), nullptr);
    EXPECT_TRUE (qvf::test::pumpUntil ([]
                                       { return focusedWidthField() != nullptr; }));

    // Nothing is left modal: the next click or drag in the designers' window still reaches them.
    EXPECT_FALSE (front.isCurrentlyBlockedByAnotherModalComponent());

    // The window gives the focus to itself as it is activated: the field takes it back.
    window()->grabKeyboardFocus();
    EXPECT_TRUE (qvf::test::pumpUntil ([]
                                       { return focusedWidthField() != nullptr; }));

    typeKeys ({ juce::KeyPress ('9', {}, '9'), juce::KeyPress ('0', {}, '0'), juce::KeyPress (juce::KeyPress::returnKey) });
    EXPECT_TRUE (qvf::test::pumpUntil ([this]
                                       { return componentOf ("front")->getBounds() == juce::Rectangle<int> (10, 10, 90, 40); }));
    EXPECT_TRUE (front.isEditing()) << "a key reached the designer and left editing";
}

TEST_F (ComponentDesignerFocusTest, anotherWidgetsClickMovesTheKeyboardToItsWidthFieldEvenFromAnOpenField)
{
    click (designerOf ("front"));
    ASSERT_TRUE (qvf::test::pumpUntil ([]
                                       { return focusedWidthField() != nullptr; }));

    auto& behind = designerOf ("behind");
    ASSERT_TRUE (focus (behind));
    click (behind);
    ASSERT_TRUE (qvf::test::pumpUntil ([]
                                       { return focusedWidthField() != nullptr; }));
    EXPECT_EQ (window()->getEditor()->getWidget(), widget ("behind"));

    typeKeys ({ juce::KeyPress ('7', {}, '7'), juce::KeyPress (juce::KeyPress::returnKey) });
    EXPECT_TRUE (qvf::test::pumpUntil ([this]
                                       { return componentOf ("behind")->getWidth() == 7; }));
    EXPECT_EQ (componentOf ("front")->getWidth(), 50);
    EXPECT_TRUE (behind.isEditing());
}

const juce::KeyPress shiftEscape { juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0 };

// The editor switches every designer on Shift+Escape; an overlay holding the keys passes it on
// instead of leaving editing alone, which left the others editing and the user in the designer.
TEST_F (ComponentDesignerTest, shiftEscapeOnAnOverlayGoesOnToTheEditorAndLeavesItEditing)
{
    toggle();
    auto& front = designerOf ("front");

    EXPECT_FALSE (front.keyPressed (shiftEscape));
    EXPECT_TRUE (front.isEditing());
    EXPECT_EQ (front.getParentComponent(), componentOf ("front"));
}

// Shift+Escape leaves the designer from the properties window too, where the width field holds
// the keys: every designer stops editing and the window closes.
TEST_F (ComponentDesignerFocusTest, shiftEscapeInThePropertiesWindowLeavesEditingForEveryDesignerAndClosesIt)
{
    click (designerOf ("front"));
    ASSERT_NE (window(), nullptr);
    ASSERT_TRUE (qvf::test::pumpUntil ([]
                                       { return focusedWidthField() != nullptr; }));

    typeKeys ({ shiftEscape });
    EXPECT_EQ (window(), nullptr) << "the properties window still shows";

    for (const auto* path : { "behind", "front", "hidden" })
        EXPECT_FALSE (designerOf (path).isEditing()) << path;
}

TEST_F (ComponentDesignerTest, alignmentMarksOutlineSiblingsSharingXOrYWhereTheyMeetTheOverlay)
{
    toggle();
    const auto image = qvf::test::renderComponent (parent);
    const auto red = juce::Colour (0xffff0000);
    const auto mark = red.overlaidWith (juce::Colour (ComponentDesigner::alignmentMark));

    // "behind" starts at y 30, under "front" (10, 10 .. 60, 50): front's overlay marks its top
    // edge at y 30 and 31, in front's own area.
    EXPECT_TRUE (qvf::test::coloursMatch (qvf::test::pixelAt (image, 30, 30), mark))
        << qvf::test::pixelAt (image, 30, 30).toDisplayString (true);
    EXPECT_TRUE (qvf::test::coloursMatch (qvf::test::pixelAt (image, 30, 31), mark));
    EXPECT_TRUE (qvf::test::coloursMatch (qvf::test::pixelAt (image, 30, 25), red));
    EXPECT_TRUE (qvf::test::coloursMatch (qvf::test::pixelAt (image, 30, 40), red));
}

namespace
{
/** The row with the name among a component's descendants. */
juce::TextPropertyComponent* rowNamed (juce::Component& component, const juce::String& name)
{
    for (auto* child : component.getChildren())
    {
        if (auto* row = dynamic_cast<juce::TextPropertyComponent*> (child); row != nullptr && row->getName() == name)
            return row;

        if (auto* found = rowNamed (*child, name))
            return found;
    }

    return nullptr;
}

/** The row of the open properties window with the name. */
juce::TextPropertyComponent* rowNamed (const juce::String& name)
{
    auto* shown = DesignerFixture::window() != nullptr ? DesignerFixture::window()->getEditor() : nullptr;
    return shown != nullptr ? rowNamed (*shown, name) : nullptr;
}

/** The text field (a label) of a row of the open properties window. */
juce::Label* fieldOf (const juce::String& name)
{
    auto* row = rowNamed (name);

    if (row != nullptr)
        for (auto* child : row->getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;

    return nullptr;
}

/** The text a row of the open properties window shows. */
juce::String shownText (const juce::String& name)
{
    auto* label = fieldOf (name);
    return label != nullptr ? label->getText() : "<no row " + name + ">";
}

/** The row whose text field holds the keys, or an empty name. */
juce::String rowBeingTyped()
{
    auto* focused = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
    auto* row = focused != nullptr ? focused->findParentComponentOfClass<juce::PropertyComponent>() : nullptr;
    return row != nullptr ? row->getName() : juce::String();
}

/** Notes when a row's value changes, after the properties editor has heard of it. */
struct TypedValueWatch : private juce::Value::Listener
{
    explicit TypedValueWatch (juce::Value& watched)
        : value (watched)
    {
        value.addListener (this);
    }

    ~TypedValueWatch() override { value.removeListener (this); }

    void valueChanged (juce::Value&) override { arrived = true; }

    juce::Value& value;
    bool arrived = false;
};

/** The keys that type the text over the selected text of a field ("" deletes it). */
std::vector<juce::KeyPress> keysFor (const juce::String& text)
{
    std::vector<juce::KeyPress> keys;

    if (text.isEmpty())
        keys.emplace_back (juce::KeyPress::backspaceKey);

    for (auto c : text)
        keys.emplace_back ((int) c, juce::ModifierKeys(), c);

    return keys;
}
} // namespace

// A slip in a size row (Space for "90", say) made a widget 0 wide: it vanished, and nothing was
// left to click to mend it. A value that is no size in the range is refused and the row shows the
// widget's size again; the widget keeps drawing.
TEST_F (ComponentDesignerFocusTest, aSizeRowRefusesWhatIsNoSizeInItsRangeAndShowsTheWidgetsSizeAgain)
{
    const juce::Rectangle<int> original { 10, 10, 50, 40 };
    const auto red = juce::Colour (0xffff0000);
    auto* front = componentOf ("front");

    struct Case
    {
        const char* typed;
        int leaves; // the widget's size in the row's direction afterwards
    };

    for (const auto* rowName : { "Width", "Height" })
    {
        const bool width = juce::String (rowName) == "Width";
        const int kept = width ? original.getWidth() : original.getHeight();

        for (const auto& c : { Case { " ", kept }, Case { "", kept }, Case { "abc", kept }, Case { "-5", kept },
                               Case { "0", kept }, Case { "0.5", kept }, Case { "1e9", kept }, Case { "2001", kept },
                               Case { "90", 90 }, Case { "1", 1 }, Case { "2000", 2000 } })
        {
            SCOPED_TRACE (juce::String (rowName) + " \"" + c.typed + "\"");
            front->setBounds (original);
            click (designerOf ("front"));
            ASSERT_TRUE (qvf::test::pumpUntil ([]
                                               { return rowBeingTyped() == "Width"; }));

            if (! width)
            {
                typeKeys ({ juce::KeyPress (juce::KeyPress::tabKey) });
                ASSERT_TRUE (qvf::test::pumpUntil ([]
                                                   { return rowBeingTyped() == "Height"; }));
            }

            // The row hands what it took to the editor a moment after Return: until then it shows
            // the size it had.
            TypedValueWatch typed (width ? window()->getEditor()->getWidthValue() : window()->getEditor()->getHeightValue());

            for (const auto& key : keysFor (c.typed))
                typeKeys ({ key });

            typeKeys ({ juce::KeyPress (juce::KeyPress::returnKey) });
            ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                               { return typed.arrived; }));

            const auto expected = width ? original.withWidth (c.leaves) : original.withHeight (c.leaves);
            EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                               { return shownText (rowName) == juce::String (c.leaves) && front->getBounds() == expected; }))
                << "the row shows \"" << shownText (rowName) << "\", the widget is " << front->getBounds().toString();
            EXPECT_EQ (shownText (width ? "Height" : "Width"), juce::String (width ? original.getHeight() : original.getWidth()));

            // Still drawn where it was, clear of its overlay's outline and marks (which are all a
            // widget 1 unit across shows).
            if (c.leaves > 10)
            {
                const auto image = qvf::test::renderComponent (parent);
                EXPECT_TRUE (qvf::test::coloursMatch (qvf::test::pixelAt (image, original.getX() + 10, original.getY() + 10), red));
            }
        }
    }
}

// Name, X and Y are shown only: they used to take typed text, which nothing read, and looked like
// the rows that take it.
TEST_F (ComponentDesignerFocusTest, theNameAndPositionRowsTakeNoTypingAndShowNoFieldsBox)
{
    click (designerOf ("front"));
    ASSERT_TRUE (qvf::test::pumpUntil ([]
                                       { return rowBeingTyped() == "Width"; }));

    // Tab goes round the size rows alone.
    for (const auto* next : { "Height", "Width", "Height" })
    {
        typeKeys ({ juce::KeyPress (juce::KeyPress::tabKey) });
        EXPECT_TRUE (qvf::test::pumpUntil ([next]
                                           { return rowBeingTyped() == next; }))
            << "Tab reaches \"" << rowBeingTyped() << "\" instead of " << next;
    }

    const auto fieldGround = rowNamed ("Width")->findColour (juce::TextPropertyComponent::backgroundColourId);

    for (const auto* name : { "Name", "Width", "X", "Y" })
    {
        SCOPED_TRACE (name);
        const bool takesTyping = juce::String (name) == "Width";
        auto* field = fieldOf (name);
        ASSERT_NE (field, nullptr);

        // A click opens a field to type into only where typing counts.
        const auto centre = field->getLocalBounds().getCentre().toFloat();
        juce::Component& clicked = *field;
        clicked.mouseDown (qvf::test::makeMouseEvent (clicked, centre, centre));
        clicked.mouseUp (qvf::test::makeMouseEvent (clicked, centre, centre));
        EXPECT_EQ (field->getCurrentTextEditor() != nullptr, takesTyping);

        if (auto* open = field->getCurrentTextEditor())
            open->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));

        // A field that takes typing draws its box, which shows at its right end, past any text;
        // one that does not draws its text alone, on its row.
        const auto ground = qvf::test::pixelAt (qvf::test::renderComponent (*field), field->getWidth() - 4, field->getHeight() / 2);
        EXPECT_EQ (ground, takesTyping ? fieldGround : juce::Colours::transparentBlack) << ground.toDisplayString (true);
    }

    EXPECT_EQ (componentOf ("front")->getBounds(), juce::Rectangle<int> (10, 10, 50, 40));
}

// Once Return or Escape ended an edit, the keys left the window's rows: Tab reached neither
// field, and what was typed next went nowhere. The field opens again, its text selected, as a text
// field keeps the keys after Return, and Tab goes on from it.
TEST_F (ComponentDesignerFocusTest, aSizeRowKeepsTheKeysAfterReturnOrEscapeEndsItsEdit)
{
    const juce::Rectangle<int> original { 10, 10, 50, 40 };
    auto* front = componentOf ("front");
    const juce::KeyPress returnKey (juce::KeyPress::returnKey), escapeKey (juce::KeyPress::escapeKey);

    // Ends the edit open in the row with the key and waits for the row to open again on its
    // text, all of it selected, so the next key replaces it.
    const auto endEditAndExpectReopened = [] (const juce::KeyPress& ending, const juce::String& row, const juce::String& text)
    {
        const juce::Component::SafePointer<juce::Component> ended (juce::Component::getCurrentlyFocusedComponent());
        typeKeys ({ ending });

        return qvf::test::pumpUntil ([&]
                                     {
            auto* open = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
            return ended == nullptr && open != nullptr && rowBeingTyped() == row && open->getText() == text
                   && open->getHighlightedRegion().getLength() == text.length(); });
    };

    struct Case
    {
        const char* typed;
        juce::KeyPress ending;
        int widthLeft;
    };

    for (const auto& c : { Case { "zz", returnKey, 50 }, Case { "70", returnKey, 70 }, Case { "70", escapeKey, 50 } })
    {
        SCOPED_TRACE (juce::String ("\"") + c.typed + "\" then " + c.ending.getTextDescription());
        front->setBounds (original);
        click (designerOf ("front"));
        ASSERT_TRUE (qvf::test::pumpUntil ([]
                                           { return rowBeingTyped() == "Width"; }));

        for (const auto& key : keysFor (c.typed))
            typeKeys ({ key });

        ASSERT_TRUE (endEditAndExpectReopened (c.ending, "Width", juce::String (c.widthLeft)))
            << "\"" << rowBeingTyped() << "\" holds the keys, the row shows \"" << shownText ("Width") << "\"";
        EXPECT_EQ (front->getWidth(), c.widthLeft);

        typeKeys ({ juce::KeyPress ('3', {}, '3') });
        EXPECT_TRUE (endEditAndExpectReopened (returnKey, "Width", "3"));
        EXPECT_EQ (front->getWidth(), 3);

        for (const auto* next : { "Height", "Width", "Height" })
        {
            typeKeys ({ juce::KeyPress (juce::KeyPress::tabKey) });
            EXPECT_TRUE (qvf::test::pumpUntil ([next]
                                               { return rowBeingTyped() == next; }))
                << "Tab reaches \"" << rowBeingTyped() << "\" instead of " << next;
        }

        typeKeys ({ juce::KeyPress ('8', {}, '8') });
        EXPECT_TRUE (endEditAndExpectReopened (returnKey, "Height", "8"));
        EXPECT_EQ (front->getHeight(), 8);

        typeKeys ({ juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0) });
        EXPECT_TRUE (qvf::test::pumpUntil ([]
                                           { return rowBeingTyped() == "Width"; }))
            << "Shift+Tab reaches \"" << rowBeingTyped() << "\"";
    }

    // A click elsewhere still takes the keys: the edit it ends stays closed.
    auto& designer = designerOf ("front");
    ASSERT_TRUE (focus (designer));
    bool flushed = false;
    juce::MessageManager::callAsync ([&flushed]
                                     { flushed = true; });
    ASSERT_TRUE (qvf::test::pumpUntil ([&flushed]
                                       { return flushed; }));
    EXPECT_TRUE (designer.hasKeyboardFocus (false));
    EXPECT_FALSE (fieldOf ("Width")->isBeingEdited());
}

namespace
{
/** A widget inside a panel inside the editor's top element, as the product's knobs are, on the
    screen: "plugin" (0, 0, 200, 200) holds "panel" (0, 100, 200, 100), which holds "knob"
    (10, 10, 40, 40). */
struct NestedDesignersOnScreen : public qvf::test::BuilderFixture
{
    NestedDesignersOnScreen()
    {
        build ([] (qvf::Store& store)
               {
            const auto plugin = element (store.getDefinitionTree(), "plugin", 0, 0, 200, 200, "ff202020");
            const auto panel = element (qvf::UiDefinition (plugin).getChildren(), "panel", 0, 100, 200, 100, "ff0000ff");
            element (qvf::UiDefinition (panel).getChildren(), "knob", 10, 10, 40, 40, "ffff0000"); });
        parent.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        parent.setVisible (true);
    }

    void toggle()
    {
        router.sendMessage ({ router.getMessageId (qvf::MessageNames::toggleEditGui), {} });
    }
};

using ComponentDesignerNestedFocusTest = NestedDesignersOnScreen;
} // namespace

// Shift+Escape in the editor switched the designers off but left the "Properties" window on the
// desktop, offering a widget no longer edited. Wherever the key is pressed, the window closes.
TEST_F (ComponentDesignerNestedFocusTest, shiftEscapeInTheEditorOrThePropertiesWindowClosesItWhateverWidgetItShows)
{
    for (const auto* path : { "plugin/panel/knob", "plugin/panel", "plugin" })
    {
        for (const bool inTheWindow : { false, true })
        {
            SCOPED_TRACE (juce::String (path) + (inTheWindow ? ", in the Properties window" : ", in the editor"));
            toggle();
            auto* shown = widget (path);
            ASSERT_NE (shown, nullptr);
            DesignerFixture::click (*shown->getDesigner());
            ASSERT_NE (DesignerFixture::window(), nullptr);
            ASSERT_EQ (DesignerFixture::window()->getEditor()->getWidget(), shown);

            if (inTheWindow)
            {
                ASSERT_TRUE (qvf::test::pumpUntil ([]
                                                   { return rowBeingTyped() == "Width"; }));
                DesignerOnScreen::typeKeys ({ shiftEscape });
            }
            else
            {
                toggle(); // what the editor sends on the key
            }

            EXPECT_EQ (DesignerFixture::window(), nullptr) << "the Properties window still shows";

            for (const auto* each : { "plugin/panel/knob", "plugin/panel", "plugin" })
                EXPECT_FALSE (widget (each)->getDesigner()->isEditing()) << each;
        }
    }
}

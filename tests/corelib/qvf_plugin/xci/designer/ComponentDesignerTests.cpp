// The in-place layout designer: switching editing on and off, dragging widgets, the "Properties"
// window and its rows, alignment marks, and widgets that go while the window shows them.
#include "corelib/qvf_plugin/xci/builder/BuilderFixture.h"

#include "qvf_plugin/interthread/MessageNames.h"
#include "qvf_plugin/xci/designer/ComponentDesigner.h"
#include "qvf_plugin/xci/designer/ComponentPropertiesEditor.h"
#include "qvf_plugin/xci/designer/ComponentPropertiesWindow.h"

#include "support/ComponentSnapshot.h"
#include "support/MessageLoop.h"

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

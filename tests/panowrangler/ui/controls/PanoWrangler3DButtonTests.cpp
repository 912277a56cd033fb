// The product's raised toggle button, alone and as a switch of the button template.
#include "panowrangler/ui/controls/PanoWrangler3DButton.h"

#include "qvf_plugin/store/DefinitionIds.h"
#include "qvf_plugin/xci/controls/PluginParameterButton.h"

#include "corelib/qvf_plugin/common/EditorTestSupport.h"
#include "support/ComponentSnapshot.h"
#include "support/MessageLoop.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using qvf::test::coloursMatch;
using qvf::test::pixelAt;
using qvf::test::renderComponent;

// The outline colour. The checks below expect the outline corners and the button text to be drawn
// in exactly this colour.
const juce::Colour ink (PanoWrangler3DButton::inkColour);

// Counts the pixels of the half-open area that lie within tolerance 40 of colour. For example, {
// 30, 8, 30, 14 } scans x 30..59 and y 8..21, which is 420 pixels.
int countMatching (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += coloursMatch (pixelAt (image, x, y), colour, 40) ? 1 : 0;

    return count;
}
} // namespace

TEST (PanoWrangler3DButtonTest, theFaceShowsTheStateInsideANearBlackOutlineOverAShadow)
{
    PanoWrangler3DButton button;
    button.setBounds (0, 0, 100, 40);
    button.setButtonText ("SYNC");
    EXPECT_EQ (button.getName(), "3D");
    // The face is the button shrunk by 10 in width and height at the top-left. The 10-pixel strips
    // to the right and below are left for the shadow.
    EXPECT_EQ (button.getFaceBounds(), juce::Rectangle<int> (0, 0, 90, 30));

    for (const bool on : { false, true })
    {
        // The same pixel checks run for both states, so only the face fill may differ between
        // them.
        SCOPED_TRACE (on ? "on" : "off");
        button.setToggleState (on, juce::dontSendNotification);
        const auto image = renderComponent (button);

        // (4, 4) is inside the face and clear of the outline, so it shows the fill: the default
        // colour when on, the off colour when off.
        EXPECT_EQ (pixelAt (image, 4, 4), on ? juce::Colour (PanoWrangler3DButton::defaultColour)
                                             : juce::Colour (PanoWrangler3DButton::offColour));
        // The top-left corner, bottom-right corner and top edge of the 90 by 30 face must all be
        // the outline colour.
        EXPECT_EQ (pixelAt (image, 0, 0), ink);
        EXPECT_EQ (pixelAt (image, 89, 29), ink);
        EXPECT_EQ (pixelAt (image, 45, 0), ink);
        EXPECT_GT (countMatching (image, { 30, 8, 30, 14 }, ink), 10); // the text, in the outline colour

        // x 93 lies past the face's right edge at 89, inside the shadow strip. A shadow there must
        // be dark and at least slightly opaque.
        const auto shadow = pixelAt (image, 93, 20);
        EXPECT_GT (shadow.getAlpha(), 0x20);
        EXPECT_LT (shadow.getBrightness(), 0.1f);
    }

    // The public colour member replaces the on-state fill without any further call.
    button.colour = juce::Colours::orange;
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (pixelAt (renderComponent (button), 4, 4), juce::Colours::orange);
}

TEST (PanoWrangler3DButtonTest, theShadowIsHiddenWhileHeldAndHoveringChangesNothing)
{
    PanoWrangler3DButton button;
    button.setBounds (0, 0, 100, 40);

    // Hover is set first so that the held rendering can be compared against a state that still has
    // its shadow.
    button.setState (juce::Button::buttonOver);
    const auto hovered = renderComponent (button);
    EXPECT_GT (pixelAt (hovered, 93, 20).getAlpha(), 0x20);

    button.setState (juce::Button::buttonDown);
    const auto held = renderComponent (button);
    // While held, both shadow strips are empty: (93, 20) on the right and (50, 35) below the face.
    EXPECT_EQ (pixelAt (held, 93, 20).getAlpha(), 0);
    EXPECT_EQ (pixelAt (held, 50, 35).getAlpha(), 0);
    // The face pixel is equal in both states, so pressing hides the shadow rather than shifting
    // the face.
    EXPECT_EQ (pixelAt (held, 4, 4), pixelAt (hovered, 4, 4)); // the face does not move

    button.setState (juce::Button::buttonNormal);
    // Returning to normal brings the shadow back.
    EXPECT_GT (pixelAt (renderComponent (button), 93, 20).getAlpha(), 0x20);
}

TEST (PanoWrangler3DButtonTest, nothingIsDrawnAtTenUnitsOrLess)
{
    // Each size is 10 or less in one dimension; 5 by 5 is under in both.
    const juce::Rectangle<int> sizes[] = { { 0, 0, 10, 40 }, { 0, 0, 100, 10 }, { 0, 0, 5, 5 } };

    for (const auto& size : sizes)
    {
        PanoWrangler3DButton button;
        button.setButtonText ("SYNC");
        button.setToggleState (true, juce::dontSendNotification);
        button.setBounds (size);
        const auto image = renderComponent (button);

        // Every pixel must match transparent black, so neither the face, the outline, the text nor
        // the shadow may be drawn.
        EXPECT_EQ (countMatching (image, image.getBounds(), juce::Colours::transparentBlack), image.getWidth() * image.getHeight())
            << size.toString();
    }
}

TEST (PanoWrangler3DButtonTest, theShadowIsRebuiltOnlyWhenTheSizeChanges)
{
    PanoWrangler3DButton button;
    button.setBounds (0, 0, 100, 40);
    // The shadow image is built lazily. Before the first paint it does not exist.
    EXPECT_FALSE (button.getShadowImage().isValid());

    renderComponent (button);
    const auto first = button.getShadowImage();
    ASSERT_TRUE (first.isValid());

    button.setToggleState (true, juce::dontSendNotification);
    renderComponent (button);
    // juce::Image equality compares the shared pixel data. Equal here means the toggle reused the
    // cached shadow rather than rebuilding it.
    EXPECT_TRUE (button.getShadowImage() == first);

    button.setSize (120, 40);
    renderComponent (button);
    EXPECT_FALSE (button.getShadowImage() == first);
    // After the resize the shadow is rebuilt and covers the whole new 120 by 40 bounds.
    EXPECT_EQ (button.getShadowImage().getBounds(), juce::Rectangle<int> (0, 0, 120, 40));
}

//==============================================================================
namespace
{
using SwitchButton = qvf::PluginParameterButton<PanoWrangler3DButton>;

/** A panel element whose attribute "on" is bound to a store value. The switches are parts a
    panel makes for itself, so the tests make them by hand, as a panel does. */
struct ButtonTemplate : public ::testing::Test
{
    // Binds the definition's attribute "on" to property "on" of node /current/other. Each switch
    // built on this definition reads and writes that property.
    ButtonTemplate()
    {
        definition.getAttributes().getOrCreateChildWithName ("on", nullptr).setProperty (qvf::DefinitionIds::binding, "/current/other[on]", nullptr);
    }

    // Resolves the node again on each call, so each check sees the store as it is at that moment.
    juce::ValueTree stored() { return qvf::ValueTreeLocation ("/current/other", widgets.root()).resolve(); }

    void click (juce::Button& button)
    {
        qvf::test::clickAndWait (button);
        // Without this, the button could still be in a pressed state when the next click or render
        // happens.
        button.setState (juce::Button::buttonNormal); // ends the click's flash
    }

    qvf::test::WidgetContext widgets;
    qvf::ObjConfig context = widgets.makeElementConfig ("Element", "panel");
    qvf::UiDefinition definition { context.element };
};
} // namespace

TEST_F (ButtonTemplate, clicksWriteOneAndZeroAndTheStoreSetsTheStateWithoutAWrite)
{
    auto button = std::make_unique<SwitchButton> (context, definition, "on");
    // The binding only connects once the attribute callbacks run. The button starts off because
    // nothing is stored yet.
    definition.runAttributeCallbacks();
    EXPECT_FALSE (button->getToggleState());

    // A switch is stored as "1" or "0", as a new instance's defaults and the upgrade of an older
    // preset store it; never as "1.0" or "0.0".
    click (*button);
    EXPECT_TRUE (button->getToggleState());
    // The stored value must be a bool whose text is "1", not a number.
    EXPECT_TRUE (stored()["on"].isBool());
    EXPECT_EQ (stored()["on"].toString(), "1");

    click (*button);
    EXPECT_FALSE (button->getToggleState());
    EXPECT_TRUE (stored()["on"].isBool());
    EXPECT_EQ (stored()["on"].toString(), "0");

    // Values from elsewhere: only exactly 1 in single precision shows on, and no write comes back.
    // Numbers single precision cannot hold (huge, infinite, NaN) are off, never narrowed.
    const auto infinity = std::numeric_limits<double>::infinity();
    // Each pair is a value written to the store from outside and the state the switch must then
    // show. 1.0000000001 rounds to exactly 1.0f and shows on. 1e-300 rounds to 0 and shows off.
    // Float max is not 1 and shows off.
    const std::pair<juce::var, bool> values[] = {
        { 1, true },
        { 2, false },
        { 1.0000000001, true },
        { -1, false },
        { 0.5, false },
        { "one", false },
        { "1", true },
        { "1.0", true }, // as switches were once stored
        { "0.0", false },
        { true, true },
        { false, false },
        { 1.0e300, false },
        { -1.0e300, false },
        { infinity, false },
        { -infinity, false },
        { std::numeric_limits<double>::quiet_NaN(), false },
        { "1e300", false },
        { 1.0e-300, false },
        { (double) std::numeric_limits<float>::max(), false },
    };

    for (const auto& [value, on] : values)
    {
        // The switch is first set to the opposite of the expected state, so a switch that ignored
        // the write would fail.
        button->setToggleState (! on, juce::dontSendNotification);
        stored().setProperty ("on", value, nullptr);
        // Store changes may reach the button through the message loop, so pending messages are run
        // before checking.
        qvf::test::pumpMessages (5);
        EXPECT_EQ (button->getToggleState(), on) << value.toString();
        // The stored text must be unchanged, which shows the button wrote nothing back. Comparing
        // text also works for NaN.
        EXPECT_EQ (stored()["on"].toString(), value.toString()) << value.toString(); // (NaN equals nothing)
    }

    // A replaced button's callback is withdrawn; the new one follows the store.
    button = std::make_unique<SwitchButton> (context, definition, "on");
    stored().setProperty ("on", 1, nullptr);
    EXPECT_TRUE (button->getToggleState());
}

TEST_F (ButtonTemplate, anUnboundButtonTogglesLocallyAndWritesNothing)
{
    // "missing" has no attribute node and so no binding.
    SwitchButton button (context, definition, "missing");
    click (button);

    EXPECT_TRUE (button.getToggleState());
    // The click toggled the button locally but left the store node without any property.
    EXPECT_EQ (stored().getNumProperties(), 0);
}

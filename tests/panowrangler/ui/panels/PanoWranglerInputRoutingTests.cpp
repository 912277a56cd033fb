// The input-routing panel built from the instance's own definition: layout, the mode and switch
// tables driven by clicks and by the store, the diagram and the "enabled" dimming.
#include "panowrangler/ui/panels/PanoWranglerInputRouting.h"

#include "panowrangler/plugin/PanoWranglerWidgetTypes.h"
#include "panowrangler/plugin/PanowranglerAudioProcessor.h"

#include "corelib/qvf_plugin/common/BuiltWidgets.h"
#include "panowrangler/plugin/ProductWidgetContext.h"
#include "support/ComponentSnapshot.h"
#include "support/MessageLoop.h"
#include "support/ScopedTemporaryHome.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

namespace
{
using qvf::test::coloursMatch;
using qvf::test::pixelAt;
using qvf::test::renderComponent;

// The ink colour that the diagram probes below compare against.
const juce::Colour routingInk (PanoWranglerInputRouting::inkColour);

class InputRouting : public ::testing::Test
{
protected:
    // The fixture builds the whole plugin UI from the processor's store at 285x522, then takes the
    // routing panel by its path in the definition.
    InputRouting()
    {
        // The product widget types are registered before BuiltWidgets builds the definition.
        registerPanoWranglerWidgetTypes();
        built = std::make_unique<qvf::test::BuiltWidgets> (processor.store, context.config, juce::Rectangle<int> (0, 0, 285, 522));
        panel = &built->get<PanoWranglerInputRouting> ("plugin/INPUT ROUTING/Input Routing");
        // The definition keeps the panel zero wide, never seen; the tests look at it full size.
        panel->setBounds (0, 0, 285, 145);
    }

    // This repeats the builder's two steps: configure makes the controls, then the attribute
    // callbacks bind them to the store.
    void configure()
    {
        panel->configure();
        panel->getDefinition().runAttributeCallbacks();
    }

    // The routing node is resolved afresh on every call from the store root, so tests always read
    // and write the live tree.
    juce::ValueTree routing()
    {
        return qvf::ValueTreeLocation ("/current/other/input_routing", processor.store.getRoot()).resolve();
    }

    void click (juce::Button& button)
    {
        qvf::test::clickAndWait (button);
        button.setState (juce::Button::buttonNormal); // ends the click's flash
    }

    // Returns the names of the toggled mode buttons joined by commas, or an empty string when none
    // is lit.
    juce::String lit()
    {
        juce::StringArray names;

        for (int i = 0; i < 4; ++i)
            if (panel->getModeButtons()->getButton (i).getToggleState())
                names.add (panel->getModeButtons()->getButton (i).getName());

        return names.joinIntoString (",");
    }

    juce::ValueTree definitionTree() { return panel->getDefinition().getElement(); }

    // Members are constructed in declaration order, so the temporary home exists before the
    // processor and is destroyed after it.
    qvf::test::ScopedTemporaryHome home;
    PanowranglerAudioProcessor processor;
    // The context takes the processor, so the processor must be declared before it.
    qvf::test::ProductWidgetContext context { processor };
    std::unique_ptr<qvf::test::BuiltWidgets> built;
    PanoWranglerInputRouting* panel = nullptr;
};
} // namespace

TEST_F (InputRouting, stripsAndModeRowAreCentredAtFullSizeAndAtZeroWidth)
{
    ASSERT_TRUE (definitionTree().isValid());
    EXPECT_EQ (panel->getLeftChannel()->getBounds(), juce::Rectangle<int> (80, 41, 60, 24));
    EXPECT_EQ (panel->getRightChannel()->getBounds(), juce::Rectangle<int> (80, 79, 60, 24));
    EXPECT_EQ (panel->getModeButtons()->getBounds(), juce::Rectangle<int> (57, 115, 170, 20));
    // The channel strip is split into an on button 36 wide and a phase button 24 wide, side by
    // side in its 60 width.
    EXPECT_EQ (panel->getLeftChannel()->getOnButton().getBounds(), juce::Rectangle<int> (0, 0, 36, 24));
    EXPECT_EQ (panel->getLeftChannel()->getPhaseButton().getBounds(), juce::Rectangle<int> (36, 0, 24, 24));

    // Four 42-wide buttons fill 168 of the 170-wide row, starting at its left edge.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (panel->getModeButtons()->getButton (i).getBounds(), juce::Rectangle<int> (42 * i, 0, 42, 20));

    panel->setBounds (0, 0, 0, 145);
    // Narrowing the panel by 285 moves both the strips and the mode row by −142. The mode row
    // lands at −85, which is −170 / 2, so both keep their offset from the centre.
    EXPECT_EQ (panel->getLeftChannel()->getX(), -62);
    EXPECT_EQ (panel->getModeButtons()->getX(), -85);
}

TEST_F (InputRouting, theModeFollowsClicksAndALitModeClickedAgainReturnsToZero)
{
    auto& buttons = *panel->getModeButtons();
    EXPECT_EQ (lit(), "");

    struct Step
    {
        int button;
        int mode;
        const char* lit;
        const char* letters;
    };
    // Button i sets mode i + 1; clicking the lit button again sets 0. Each step gives the expected
    // store value, the lit name and the strip letters, so SWAP keeps L and R while M-S and S-M
    // relabel the strips.
    const Step steps[] = { { 1, 2, "SWAP", "LR" }, { 1, 0, "", "LR" }, { 1, 2, "SWAP", "LR" }, { 2, 3, "M-S", "MS" }, { 3, 4, "S-M", "SM" }, { 0, 1, "MONO", "LR" }, { 0, 0, "", "LR" } };

    for (const auto& step : steps)
    {
        click (buttons.getButton (step.button));
        SCOPED_TRACE (step.mode);
        // The mode must be stored as an int, not a double.
        EXPECT_TRUE (routing()["channel_input_routing"].isInt());
        EXPECT_EQ ((int) routing()["channel_input_routing"], step.mode);
        EXPECT_EQ (panel->getMode(), step.mode);
        EXPECT_EQ (lit(), step.lit);
        EXPECT_EQ (panel->getLeftChannel()->getLetter() + panel->getRightChannel()->getLetter(), step.letters);
    }

    // Values no button names light nothing and read as L and R.
    routing().setProperty ("channel_input_routing", 7, nullptr);
    EXPECT_EQ (lit(), "");
    EXPECT_EQ (panel->getLeftChannel()->getLetter(), "L");
}

TEST_F (InputRouting, theDiagramFollowsTheMode)
{
    // The strips' vertical centres are rows 53 (41 + 12) and 91 (79 + 12); mid, row 72, lies
    // halfway between them.
    const auto x0 = 80, yL = 53, yR = 91, mid = 72;

    struct Probe
    {
        int mode;
        int x, y;
        bool inked;
    };
    const Probe probes[] = {
        { 0, x0 + 100, yL, true },
        { 0, x0 + 100, yR, true },
        { 0, x0 + 89, mid, false },
        { 2, x0 + 89, mid, true },
        { 2, x0 + 120, yL, true },
        { 2, x0 + 100, yL, false },
        { 1, x0 + 89, mid, true },
        { 1, x0 + 85, mid - 5, false },
        { 3, x0 + 81, mid - 20, true },
        { 3, x0 + 91, mid - 20, false },
        { 4, x0 + 101, mid + 20, true },
        { 7, x0 + 70, yL, true },
        { 7, x0 + 100, yL, false },
    };

    for (const auto& probe : probes)
    {
        routing().setProperty ("channel_input_routing", probe.mode, nullptr);
        // The panel is rendered straight after the store write with no message-loop pumping, so
        // the diagram must follow the property synchronously.
        const auto colour = pixelAt (renderComponent (*panel), probe.x, probe.y);
        // A tolerance of 30 accepts antialiased edges of lines while rejecting the ground and the
        // symbol fill.
        EXPECT_EQ (coloursMatch (colour, routingInk, 30), probe.inked)
            << "mode " << probe.mode << " at " << probe.x << "," << probe.y << ": " << colour.toString();
    }

    // Summing symbol's inside is the symbol fill; the matrix box's too.
    routing().setProperty ("channel_input_routing", 1, nullptr);
    // The probe that must show no ink in mode 1 falls inside the summing symbol; here it must show
    // the symbol fill.
    EXPECT_TRUE (coloursMatch (pixelAt (renderComponent (*panel), x0 + 85, mid - 5), juce::Colour (PanoWranglerInputRouting::symbolFill), 3));
    routing().setProperty ("channel_input_routing", 3, nullptr);
    EXPECT_TRUE (coloursMatch (pixelAt (renderComponent (*panel), x0 + 91, mid - 20), juce::Colour (PanoWranglerInputRouting::symbolFill), 3));
}

TEST_F (InputRouting, switchesWriteAndFollowTheStore)
{
    auto& on = panel->getLeftChannel()->getOnButton();
    EXPECT_TRUE (on.getToggleState()); // the default: both channels on
    auto image = renderComponent (*panel);
    // 82,53 lies inside the left on button, which spans x 80 to 116 and y 41 to 65; 82,91 lies in
    // the right strip's on button.
    EXPECT_EQ (pixelAt (image, 82, 53), juce::Colour (PanoWranglerChannel::leftOnColour));
    EXPECT_EQ (pixelAt (image, 82, 91), juce::Colour (PanoWranglerChannel::rightOnColour));
    // X 120 falls inside the phase button, which spans x 116 to 140.
    EXPECT_EQ (pixelAt (image, 120, 53), juce::Colour (PanoWranglerChannel::offColour)); // phase off

    click (on);
    EXPECT_FALSE (on.getToggleState());
    // The click writes a bool, not a number.
    EXPECT_TRUE (routing()["channel_l_on"].isBool());
    EXPECT_TRUE (routing().toXmlString().contains ("channel_l_on=\"0\"")) << "saved as the defaults are, never as 0.0";
    EXPECT_EQ (pixelAt (renderComponent (*panel), 82, 53), juce::Colour (PanoWranglerChannel::offColour));

    routing().setProperty ("channel_r_phase", true, nullptr);
    EXPECT_EQ (pixelAt (renderComponent (*panel), 120, 91), juce::Colour (PanoWranglerChannel::phaseOnColour));
    EXPECT_EQ (panel->getRightChannel()->getPhaseButton().getTooltip(), "Inverts the phase");
}

// Dimmed, the panel looks as if drawn whole at half opacity over its background: every pixel
// halfway between its lit look and the background, so no line shows through a switch above it.
TEST_F (InputRouting, disabledRoutingDimsTheWholePanelAlikeAndTheControlsStayLive)
{
    const auto lit = renderComponent (*panel);

    juce::Image background (juce::Image::ARGB, lit.getWidth(), lit.getHeight(), true);
    {
        juce::Graphics g (background);
        // The expected background reproduces the panel's ground: a gradient from 30,30 to the
        // bottom-right corner between backgroundTop and backgroundBottom.
        g.setGradientFill (juce::ColourGradient (juce::Colour (PanoWranglerInputRouting::backgroundTop), 30.0f, 30.0f,
                                                 juce::Colour (PanoWranglerInputRouting::backgroundBottom),
                                                 (float) lit.getWidth(), (float) lit.getHeight(), false));
        g.fillAll();
    }

    routing().setProperty ("enabled", false, nullptr);
    ASSERT_TRUE (panel->isDimmed());
    const auto dimmed = renderComponent (*panel);

    int strayPixels = 0;
    juce::String firstStray;

    for (int y = 0; y < lit.getHeight(); ++y)
        for (int x = 0; x < lit.getWidth(); ++x)
        {
            // Each expected pixel is the lit render mixed halfway with the rebuilt background.
            const auto expected = pixelAt (lit, x, y).interpolatedWith (pixelAt (background, x, y), 0.5f);

            // Every mismatch is counted, but only the first one is described; the post-increment
            // makes the condition true just once.
            if (! coloursMatch (pixelAt (dimmed, x, y), expected, 3) && strayPixels++ == 0)
                firstStray = juce::String (x) + "," + juce::String (y) + " shows " + pixelAt (dimmed, x, y).toDisplayString (true)
                             + ", expected " + expected.toDisplayString (true);
        }

    EXPECT_EQ (strayPixels, 0) << firstStray;

    // While dimmed, clicking button 1 still writes mode 2.
    click (panel->getModeButtons()->getButton (1));
    EXPECT_EQ ((int) routing()["channel_input_routing"], 2);

    routing().setProperty ("enabled", true, nullptr);
    EXPECT_FALSE (panel->isDimmed());
    // Mode goes back to 0 so that the new render can be compared with the first one. One pixel in
    // three in each direction is sampled.
    routing().setProperty ("channel_input_routing", 0, nullptr);
    const auto litAgain = renderComponent (*panel);

    for (int y = 0; y < lit.getHeight(); y += 3)
        for (int x = 0; x < lit.getWidth(); x += 3)
            ASSERT_TRUE (coloursMatch (pixelAt (litAgain, x, y), pixelAt (lit, x, y), 3)) << x << "," << y;
}

TEST_F (InputRouting, aSecondConfigureReplacesTheControlsAndOnlyTheNewOnesFollowTheStore)
{
    configure();
    configure();
    // Three children after two configures show that the second configure replaced the first set of
    // controls rather than adding to it.
    EXPECT_EQ (panel->getNumChildComponents(), 3);

    // Under AddressSanitizer a callback of a replaced control would reach freed memory.
    for (const auto* name : { "channel_l_on", "channel_r_on", "channel_l_phase", "channel_r_phase" })
        routing().setProperty (name, 0.0, nullptr);

    routing().setProperty ("channel_input_routing", 3, nullptr);
    routing().setProperty ("enabled", false, nullptr);

    // The values 0.0 written above must read as off for the new controls.
    EXPECT_FALSE (panel->getLeftChannel()->getOnButton().getToggleState());
    EXPECT_EQ (lit(), "M-S");
    EXPECT_EQ (panel->getRightChannel()->getLetter(), "S");
}

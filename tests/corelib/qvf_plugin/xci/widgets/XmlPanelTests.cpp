// Panels and master panels built from definitions: drawing by style, header layout, the on/off
// button's binding, visibility messages, tab rows, and teardown in any order.

// The shared fixtures first: they name the framework through "qvf::".
#include "corelib/qvf_plugin/common/EditorTestSupport.h"
#include "corelib/qvf_plugin/xci/builder/BuilderFixture.h"

#include "qvf_plugin/store/PluginParameterDatabase.h"
#include "qvf_plugin/xci/looks/ColourScheme.h"
#include "qvf_plugin/xci/widgets/XmlMasterPanel.h"
#include "qvf_plugin/xci/widgets/XmlPanel.h"

#include "support/ComponentSnapshot.h"
#include "support/MessageLoop.h"
#include "support/PinnedColourScheme.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

using ::qvf::qvf::PanelTab;
using ::qvf::qvf::XmlMasterPanel;
using ::qvf::qvf::XmlPanel;
// The names of this file live in a namespace of its own, so that the using-directive reaches no
// other source compiled in the same batch.
namespace XmlPanelTests
{
using namespace qvf;
using namespace ::qvf::test;

namespace
{
// Store location for the panel's "panel_enabled" attribute. It is bound only when a test passes
// bindEnabled, as the on/off button test does.
constexpr const char* enabledBinding = "/current/panels[enabled]";

/** One panel made by the registry from a top-level element with the given gui values. */
struct PanelWidget
{
    // The gui values and the optional binding are written into the definition before
    // context.build(). The panel's first configuration therefore already sees them. The element is
    // 100 x 120, and the drawing tests sample pixels against that size.
    explicit PanelWidget (const juce::NamedValueSet& gui = {}, bool bindEnabled = false)
    {
        UiDefinition definition (context.defineElement ("panel", XmlPanel::typeName, { 0.0f, 0.0f, 100.0f, 120.0f }));

        for (const auto& property : gui)
            definition.getGui().setProperty (property.name, property.value, nullptr);

        if (bindEnabled)
            PluginParameterDatabase::defineBinding (definition, XmlPanel::panelEnabledAttribute, enabledBinding, false);

        built = context.build();
        // The panel is owned by `built`, so this pointer is valid only while `built` lives.
        panel = &built->get<XmlPanel> ("panel");
    }

    /** The store value behind "panel_enabled". */
    juce::Value stored()
    {
        // getBoundValue fills this juce::Value with the store value behind the attribute. Copies
        // of a juce::Value share one source, so assigning to the returned copy writes the store.
        juce::Value value;
        UiDefinition (panel->getConfig().element).getBoundValue (XmlPanel::panelEnabledAttribute, value);
        return value;
    }

    // Declared first, so the pinned scheme is constructed before the context and the built widgets
    // and destroyed after them.
    PinnedColourScheme scheme;
    WidgetContext context;
    std::unique_ptr<BuiltWidgets> built;
    XmlPanel* panel = nullptr;
};

// Lets a test write gui ({ { "name", "MIX" } }) for the set of gui properties that PanelWidget
// copies onto the element.
juce::NamedValueSet gui (std::initializer_list<juce::NamedValueSet::NamedValue> values)
{
    return juce::NamedValueSet (values);
}

// The top colour is the scheme background at 0.8 brightness for a dotted panel and 0.6 otherwise.
// The bottom is the top at a further 0.8. The expected colour is a linear blend by y / height. For
// row 60 of 120 the test passes its centre, 60.5, which is about 0.504 of the way down.
juce::Colour expectedFrameFill (bool dotted, float y, float height)
{
    const auto top = schemeBackground.withMultipliedBrightness (dotted ? 0.8f : 0.6f);
    const auto bottom = top.withMultipliedBrightness (0.8f);
    return top.interpolatedWith (bottom, y / height);
}
} // namespace

TEST (XmlPanelTest, framedPanelFillsItsBodyWithTheGradientAndDrawsItsHeader)
{
    PanelWidget made (gui ({ { "name", "MIX" } }));
    const auto image = renderComponent (*made.panel);

    // Rows 60 and 100 are sampled at their pixel centres (60.5 and 100.5) with a tolerance of 3
    // per channel. This allows for rounding in the gradient fill.
    EXPECT_TRUE (coloursMatch (pixelAt (image, 50, 60), expectedFrameFill (false, 60.5f, 120.0f), 3));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 50, 100), expectedFrameFill (false, 100.5f, 120.0f), 3));
    // The header sits at (0, 1) in the selected look; its text starts at x 3.
    EXPECT_EQ (made.panel->getTab().getPosition(), juce::Point<int> (0, 1));
    EXPECT_EQ (made.panel->getTab().getButtonText(), "MIX");
    // Pixel (1, 8) lies in the selected header's text. A selected tab draws its text at 0.8
    // brightness, against 0.6 when unselected.
    EXPECT_TRUE (coloursMatch (pixelAt (image, 1, 8), schemeText.withMultipliedBrightness (0.8f), 3));
}

TEST (XmlPanelTest, containerOnlyDrawsNothingButItsChildrenWhateverTheOtherStylesSay)
{
    // Every other style flag is set together with container_only, to show that none of them draws
    // anything once container_only is on.
    PanelWidget made (gui ({ { "name", "STEREO ADJUST" }, { "container_only", true }, { "top_line_only", true }, { "texture_dotted", true }, { "lowboombodyrender", true }, { "lowboomeditrender", true } }));
    juce::Component child;
    child.setBounds (40, 40, 20, 20);
    made.panel->addAndMakeVisible (child);

    struct Solid : juce::Component
    {
        // A child that paints solid red: its pixels prove that children are still drawn while the
        // panel itself draws nothing.
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::red); }
    } solid;
    solid.setBounds (40, 40, 20, 20);
    made.panel->addAndMakeVisible (solid);

    const auto image = renderComponent (*made.panel);

    EXPECT_FALSE (made.panel->getTab().isVisible());
    // The sampled points cover the corners, the top edge, the header area and the body. All must
    // stay fully transparent: no frame, header, texture or decoration.
    for (auto [x, y] : { std::pair { 5, 5 }, { 50, 0 }, { 35, 27 }, { 5, 50 }, { 0, 0 }, { 99, 119 } })
        EXPECT_EQ (pixelAt (image, x, y).getAlpha(), 0) << x << ", " << y;

    // (50, 50) lies inside the red child's bounds (40..60 on both axes).
    EXPECT_EQ (pixelAt (image, 50, 50), juce::Colours::red);
}

TEST (XmlPanelTest, topLineOnlyDrawsTwoRulesAndNoFrame)
{
    PanelWidget made (gui ({ { "top_line_only", true } }));
    const auto image = renderComponent (*made.panel);

    // Row 0 is black and row 1 is grey 0x888888, both at alpha 0x4c. Row 10 and the body below are
    // left empty.
    EXPECT_TRUE (coloursMatch (pixelAt (image, 90, 0), juce::Colour (0x4c000000), 3));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 90, 1), juce::Colour (0x4c888888), 3));
    EXPECT_EQ (pixelAt (image, 90, 10).getAlpha(), 0);
    EXPECT_EQ (pixelAt (image, 50, 60).getAlpha(), 0);
}

TEST (XmlPanelTest, dottedTextureFadesDownwardsEveryThirdPixel)
{
    // Expected alpha of the texture's dots for rows 0 to 10. It starts at 22 and falls by one
    // about every two or three rows, down to 18.
    const juce::uint8 firstRows[] = { 22, 22, 22, 21, 21, 20, 20, 20, 19, 19, 18 };

    for (int row = 0; row < (int) std::size (firstRows); ++row)
        EXPECT_EQ (XmlPanel::textureRowAlpha (row), firstRows[row]) << row;

    PanelWidget made (gui ({ { "texture_dotted", true } }));
    const auto& texture = made.panel->getTexture();
    ASSERT_TRUE (texture.isValid());
    // Dots sit on every third pixel in both directions. (0, 0) takes row 0's alpha of 22, and (3,
    // 9) takes row 9's alpha of 21, while (1, 0) and (0, 1) stay empty.
    EXPECT_EQ (texture.getPixelAt (0, 0), juce::Colours::white.withAlpha ((juce::uint8) 22));
    EXPECT_EQ (texture.getPixelAt (3, 9), juce::Colours::white.withAlpha ((juce::uint8) 21));
    EXPECT_EQ (texture.getPixelAt (1, 0).getAlpha(), 0);
    EXPECT_EQ (texture.getPixelAt (0, 1).getAlpha(), 0);
    // The panel is 100 wide, so dots stop before x 98; 99 is past that limit.
    EXPECT_EQ (texture.getPixelAt (99, 0).getAlpha(), 0); // x < width - 2 only

    // The lighter fill of a dotted panel.
    const auto image = renderComponent (*made.panel);
    EXPECT_TRUE (coloursMatch (pixelAt (image, 50, 61), expectedFrameFill (true, 61.5f, 120.0f), 3));

    // At width 2 the texture is rebuilt 2 pixels wide. No x satisfies x < 2 - 2, so it holds no
    // dot at all.
    made.panel->setSize (2, 50);
    EXPECT_EQ (made.panel->getTexture().getWidth(), 2);
    EXPECT_EQ (made.panel->getTexture().getPixelAt (0, 0).getAlpha(), 0);

    made.panel->setSize (0, 50);
    EXPECT_EQ (made.panel->getTexture().getWidth(), 2); // untouched: nothing is built for an empty panel
}

TEST (XmlPanelTest, decorationsDrawTheStripOrThePlateAndTheLaterAttributeWins)
{
    const auto strip = juce::Colour (0xff3b3b3b), plate = juce::Colour (0xff5a5a5a);

    PanelWidget body (gui ({ { "lowboombodyrender", true } }));
    auto image = renderComponent (*body.panel);
    // lowboombodyrender alone selects the body decoration. The strip colour shows at (5, 20) and a
    // lighter grey at (6, 110).
    EXPECT_EQ (body.panel->getRenderStyle(), XmlPanel::bodyDecoration);
    EXPECT_TRUE (coloursMatch (pixelAt (image, 5, 20), strip, 2));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 6, 110), juce::Colour (0xff4c4c4c), 2));

    PanelWidget both (gui ({ { "lowboombodyrender", true }, { "lowboomeditrender", true } }));
    image = renderComponent (*both.panel);
    // With both flags set, the edit decoration is chosen. Its plate colour shows at (33, 23), and
    // the body strip is no longer drawn at (5, 20).
    EXPECT_EQ (both.panel->getRenderStyle(), XmlPanel::editDecoration);
    EXPECT_TRUE (coloursMatch (pixelAt (image, 33, 23), plate, 2));
    EXPECT_FALSE (coloursMatch (pixelAt (image, 5, 20), strip, 2));
}

TEST (XmlPanelTest, headerLaysOutCloseButtonLampAndOnOffButtonThreePixelsApart)
{
    PanelWidget made (gui ({ { "name", "EQ" }, { "show_close_button", true }, { "lamp_at_front", "red" }, { "show_on_off_button", true } }));
    auto& tab = made.panel->getTab();
    const auto textWidth = (int) std::ceil (tab.font.getStringWidthFloat ("EQ"));

    ASSERT_NE (tab.closeButton, nullptr);
    ASSERT_NE (tab.onOffButton, nullptr);
    // Each header item is 9 x 9 at y 3, with 3 pixels after it. The close button starts at 3, the
    // lamp at 3 + 9 + 3 = 15 and the on/off button at 15 + 9 + 3 = 27. The text follows at 27 + 9
    // + 3 = 39.
    EXPECT_EQ (tab.closeButton->getBounds(), juce::Rectangle<int> (3, 3, 9, 9));
    EXPECT_EQ (tab.lampBounds, juce::Rectangle<int> (15, 3, 9, 9));
    EXPECT_EQ (tab.onOffButton->getBounds(), juce::Rectangle<int> (27, 3, 9, 9));
    EXPECT_EQ (tab.textBounds, juce::Rectangle<int> (39, 0, textWidth, 15));
    // The tab's width is the text's right edge plus a final 3-pixel margin.
    EXPECT_EQ (tab.getWidth(), 39 + textWidth + 3);
    EXPECT_EQ (tab.closeButton->getName(), "CloseButton");
    EXPECT_EQ (tab.onOffButton->getName(), "OnOffPanelButton");

    auto image = renderComponent (tab);
    // (19, 7) lies inside the lamp (x 15..24), drawn red. (31, 7) lies inside the on/off button,
    // dark grey while off and yellow once it is on.
    EXPECT_TRUE (coloursMatch (pixelAt (image, 19, 7), juce::Colours::red, 3));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 31, 7), juce::Colour (0xff202020), 3));

    tab.onOffButton->setToggleState (true, juce::dontSendNotification);
    image = renderComponent (tab);
    EXPECT_TRUE (coloursMatch (pixelAt (image, 31, 7), juce::Colour (0xffffff00), 3));

    // An empty lamp text hides the lamp and the text moves h - 3 pixels to the left.
    UiDefinition (made.panel->getConfig().element).getGui().setProperty ("lamp_at_front", "", nullptr);
    // Changing the gui value reconfigures the tab without an explicit configure call. The lamp is
    // hidden, its colour falls back to white, and the text moves from 39 to 27, where the lamp's
    // slot was.
    EXPECT_FALSE (tab.showLamp);
    EXPECT_EQ (tab.lampColour, juce::Colours::white);
    EXPECT_EQ (tab.textBounds.getX(), 27);

    // An unknown colour name: a white lamp.
    PanelWidget plain (gui ({ { "lamp_at_front", "no such colour" } }));
    EXPECT_TRUE (plain.panel->getTab().showLamp);
    EXPECT_EQ (plain.panel->getTab().lampColour, juce::Colours::white);
}

TEST (XmlPanelTest, unselectedTabIsDarkerAndItsLampDimmed)
{
    PanelWidget made (gui ({ { "name", "EQ" }, { "lamp_at_front", "red" } }));
    auto& tab = made.panel->getTab();
    tab.selected = false;
    const auto image = renderComponent (tab);

    EXPECT_TRUE (coloursMatch (pixelAt (image, 1, 7), schemeText.withMultipliedBrightness (0.6f), 3));
    // No close button here, so the lamp sits at x 3..12 and (7, 6) lies inside it. An unselected
    // tab dims the red to 0.1 brightness.
    EXPECT_TRUE (coloursMatch (pixelAt (image, 7, 6), juce::Colours::red.withMultipliedBrightness (0.1f), 3));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 3, 14), schemeText.withMultipliedBrightness (0.6f), 3) == false);
}

TEST (XmlPanelTest, onOffButtonFollowsTheStoreSilentlyAndWritesItsClicks)
{
    PanelWidget made (gui ({ { "show_on_off_button", true } }), true);
    auto& onOff = *made.panel->getTab().onOffButton;
    auto stored = made.stored();

    // Writing the store through the shared Value moves the button without a click.
    stored = true;
    EXPECT_TRUE (onOff.getToggleState());

    clickAndWait (onOff);
    // The click toggles the button off and writes false to the store.
    EXPECT_FALSE (onOff.getToggleState());
    EXPECT_EQ (stored.getValue(), juce::var (false));

    // Clicking the standalone panel's header works its on/off button too.
    clickAndWait (made.panel->getTab());
    // Clicking the header itself toggles the button back on and writes true.
    EXPECT_TRUE (onOff.getToggleState());
    EXPECT_EQ (stored.getValue(), juce::var (true));

    // Without a binding a click changes only the button.
    PanelWidget unbound (gui ({ { "show_on_off_button", true } }));
    clickAndWait (*unbound.panel->getTab().onOffButton);
    // The unbound panel's button still toggles; there is no store value for it to write.
    EXPECT_TRUE (unbound.panel->getTab().onOffButton->getToggleState());

    // false deletes the button again.
    UiDefinition (made.panel->getConfig().element).getGui().setProperty ("show_on_off_button", false, nullptr);
    // Setting the gui value to false deletes the button, so `onOff` must not be used after this
    // line.
    EXPECT_EQ (made.panel->getTab().onOffButton, nullptr);
}

TEST (XmlPanelTest, closeButtonHidesAStandalonePanel)
{
    PanelWidget made (gui ({ { "show_close_button", true } }));
    // Made visible first, so that the close button's effect is observable as a change to hidden.
    made.panel->setVisible (true);
    clickAndWait (*made.panel->getTab().closeButton);
    EXPECT_FALSE (made.panel->isVisible());
}

TEST (XmlPanelTest, visibleMessageSubscribesOnceAndARenamedMessageReplacesTheOldOne)
{
    PanelWidget made (gui ({ { "visible_message", "show/panel" } }));
    made.panel->setVisible (false);
    int shows = 0;
    struct Counter : juce::ComponentListener
    {
        explicit Counter (int& c) : count (c) {}
        void componentVisibilityChanged (juce::Component&) override { ++count; }
        int& count;
    } counter (shows);
    made.panel->addComponentListener (&counter);

    // configure runs again with the same message name. One send then makes the panel visible, with
    // exactly one visibility change counted.
    made.panel->configure();
    made.context.send ("show/panel");
    EXPECT_TRUE (made.panel->isVisible());
    EXPECT_EQ (shows, 1);

    // Renaming the message in the gui reconfigures the panel. The old name no longer shows it and
    // the new one does.
    UiDefinition (made.panel->getConfig().element).getGui().setProperty ("visible_message", "show/other", nullptr);
    made.panel->setVisible (false);
    shows = 0;
    made.context.send ("show/panel");
    EXPECT_FALSE (made.panel->isVisible());
    made.context.send ("show/other");
    EXPECT_TRUE (made.panel->isVisible());
    // The listener is removed here because `counter` lives on the stack and would otherwise stay
    // registered on the panel after it is gone.
    made.panel->removeComponentListener (&counter);
}
} // namespace XmlPanelTests

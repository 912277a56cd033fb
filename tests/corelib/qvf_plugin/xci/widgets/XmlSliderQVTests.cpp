// The XML slider: style and text-box attributes, the store-to-slider value action with its
// unusual values, single-precision write-back, enable dimming, layout, the range and skew
// guards, the caption background, host gestures, and the modulation rings with their labels and
// modulation-channel messages.

#include "corelib/qvf_plugin/common/EditorTestSupport.h"

#include "qvf_plugin/interthread/MessageNames.h"
#include "qvf_plugin/store/PluginParameterDatabase.h"
#include "qvf_plugin/xci/controls/CompactSlider.h"
#include "qvf_plugin/xci/controls/Fader.h"
#include "qvf_plugin/xci/controls/Knob.h"
#include "qvf_plugin/xci/looks/ColourScheme.h"
#include "qvf_plugin/xci/widgets/XmlSliderQV.h"

#include "support/ComponentSnapshot.h"
#include "support/HostRecorder.h"
#include "support/MessageLoop.h"
#include "support/PendingErrors.h"
#include "support/PinnedColourScheme.h"
#include "support/ScopedTemporaryHome.h"
#include "support/SliderRunawayGuard.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using ::qvf::qvf::XmlSliderQV;
// The names of this file live in a namespace of its own, so that the using-directive reaches no
// other source compiled in the same batch.
namespace XmlSliderQVTests
{
using namespace qvf;
using namespace ::qvf::test;

namespace
{
// Store locations for the slider's value and enable attributes. Every SliderWidget binds both,
// with initial values of 0.0 and true.
constexpr const char* valueBinding = "/current/sliders[value]";
constexpr const char* enableBinding = "/current/sliders[enable]";

using Define = std::function<void (UiDefinition&)>;

// The default range written onto the value attribute: 0 to 1, default 0.5, linear skew. Tests that
// need a bad range pass their own set instead.
const juce::NamedValueSet unitRange { { "min", 0.0 }, { "max", 1.0 }, { "defaultvalue", 0.5 }, { "skew", 1.0 } };

struct SliderWidget
{
    // Builds a 40 x 60 slider named "Width". The definition is completed in a fixed order before
    // the build: gui values, both bindings, the range properties on the value attribute's tree,
    // then the optional callback. The range must be written after the binding creates that
    // attribute tree.
    explicit SliderWidget (const juce::NamedValueSet& gui = {}, const juce::NamedValueSet& range = unitRange,
                           const Define& define = {})
    {
        UiDefinition definition (context.defineElement ("Width", XmlSliderQV::typeName, { 0.0f, 0.0f, 40.0f, 60.0f }));

        for (const auto& property : gui)
            definition.getGui().setProperty (property.name, property.value, nullptr);

        PluginParameterDatabase::defineBinding (definition, XmlSliderQV::valueAttribute, valueBinding, 0.0);
        PluginParameterDatabase::defineBinding (definition, XmlSliderQV::enableAttribute, enableBinding, true);
        auto node = definition.getAttributesTree (XmlSliderQV::valueAttribute);

        for (const auto& property : range)
            node.setProperty (property.name, property.value, nullptr);

        if (define)
            define (definition);

        // Clears errors left by earlier tests, so that the range test at the end of the build sees
        // only the errors of this build.
        takePendingErrors();
        built = context.build();
        slider = &built->get<XmlSliderQV> ("Width");
    }

    juce::Value bound (const juce::String& attribute)
    {
        // The returned Value shares its source with the store value, so assigning to it writes the
        // store as a host or preset would.
        juce::Value value;
        slider->getDefinition().getBoundValue (attribute, value);
        return value;
    }

    // Declared first, so the pinned scheme outlives the context and the built widgets.
    PinnedColourScheme scheme;
    WidgetContext context;
    std::unique_ptr<BuiltWidgets> built;
    XmlSliderQV* slider = nullptr;
};
} // namespace

TEST (XmlSliderQVTest, styleColourAndTextBoxAttributes)
{
    struct Case
    {
        const char* description;
        juce::NamedValueSet gui;
        const char* sliderType; // "knob", "fader", "compact"
        juce::Slider::TextEntryBoxPosition textBox;
        bool popup;
    };

    // Style names are matched with exact case, so "Fader" falls back to a knob. "compact" and
    // "popup_textbox" both drop the text box, and only the popup case creates a value popup.
    const Case cases[] = {
        { "default", {}, "knob", juce::Slider::TextBoxAbove, false },
        { "fader", { { "style", "fader" } }, "fader", juce::Slider::TextBoxAbove, false },
        { "capital Fader", { { "style", "Fader" } }, "knob", juce::Slider::TextBoxAbove, false },
        { "compact", { { "style", "compact" } }, "compact", juce::Slider::NoTextBox, false },
        { "textboxright", { { "textboxright", true } }, "knob", juce::Slider::TextBoxLeft, false },
        { "popup", { { "popup_textbox", true } }, "knob", juce::Slider::NoTextBox, true },
    };

    for (const auto& c : cases)
    {
        SliderWidget made (c.gui);
        auto& slider = made.slider->getSlider();
        const juce::String type = dynamic_cast<CompactSlider*> (&slider) != nullptr ? "compact"
                                  : dynamic_cast<Fader*> (&slider) != nullptr       ? "fader"
                                  : dynamic_cast<Knob*> (&slider) != nullptr        ? "knob"
                                                                                    : "?";
        EXPECT_EQ (type, c.sliderType) << c.description;
        EXPECT_EQ (slider.getTextBoxPosition(), c.textBox) << c.description;
        EXPECT_EQ (slider.valuePopup != nullptr, c.popup) << c.description;
        EXPECT_EQ (slider.decimalPlaces, 2) << c.description;
    }

    // grip is on for any value above zero; 0.0 and -1.0 leave it off.
    for (const auto& [text, grip] : { std::pair { 0.3, true }, { 0.0, false }, { -1.0, false } })
    {
        SliderWidget made ({ { "grip", text } });
        EXPECT_EQ (dynamic_cast<Knob&> (made.slider->getSlider()).grip, grip) << text;
    }

    // Both a padded name and an unknown name end up red. The colour is stored as the knob's
    // customColour and also set as its rotary fill colour.
    for (const char* name : { " Red ", "nosuchcolour" })
    {
        SliderWidget made ({ { "colour", name } });
        auto& knob = dynamic_cast<Knob&> (made.slider->getSlider());
        EXPECT_EQ (knob.customColour, juce::Colour (0xffff0000)) << name;
        EXPECT_EQ (knob.findColour (juce::Slider::rotarySliderFillColourId), juce::Colour (0xffff0000)) << name;
    }
}

TEST (XmlSliderQVTest, storeValuesMoveTheSliderWithoutComingBack)
{
    const auto inf = std::numeric_limits<double>::infinity();
    const auto nan = std::numeric_limits<double>::quiet_NaN();

    struct Case
    {
        const char* description;
        juce::NamedValueSet gui;
        juce::var stored;
        double expected;
    };

    // Expected results: text is parsed as a number, and empty text gives 0. "-inf" in decibels
    // gives the range's bottom. NaN leaves the value at the 0.4 set before, with or without a
    // caption. +inf and -inf clamp to the ends of the 0..1 range.
    const Case cases[] = {
        { "number", {}, 0.25, 0.25 },
        { "number text", {}, "0.75", 0.75 },
        { "empty text", {}, "", 0.0 },
        { "-inf in decibels", { { "db", true } }, "-inf", 0.0 },
        { "NaN with caption", {}, nan, 0.4 },
        { "NaN without caption", { { "nolabel", true } }, nan, 0.4 },
        { "+inf with caption", {}, inf, 1.0 },
        { "-inf without caption", { { "nolabel", true } }, -inf, 0.0 },
        { "+inf without caption", { { "nolabel", true } }, inf, 1.0 },
    };

    for (const auto& c : cases)
    {
        SliderWidget made (c.gui);
        auto& slider = made.slider->getSlider();
        // Set silently to 0.4 first, so the NaN cases can show that the value was left where it
        // was.
        slider.setValue (0.4, juce::dontSendNotification);
        auto stored = made.bound (XmlSliderQV::valueAttribute);
        stored = c.stored;
        EXPECT_DOUBLE_EQ (slider.getValue(), c.expected) << c.description;
        // Set without notification: the store keeps what was written there.
        EXPECT_TRUE (stored.getValue().equalsWithSameType (c.stored) || c.stored.toString() == stored.getValue().toString())
            << c.description;
    }

    // With acceptsnotevalues a note name is read as a frequency. "A4" gives 440 Hz within a
    // 20..20000 range.
    SliderWidget notes ({ { "acceptsnotevalues", true } }, { { "min", 20.0 }, { "max", 20000.0 }, { "skew", 0.3 } });
    notes.bound (XmlSliderQV::valueAttribute) = "A4";
    EXPECT_NEAR (notes.slider->getSlider().getValue(), 440.0, 0.01);
}

TEST (XmlSliderQVTest, aUserChangeIsStoredAtSinglePrecision)
{
    SliderWidget made;
    // A synchronous notification makes the write to the store happen before the checks below.
    made.slider->getSlider().setValue (0.1, juce::sendNotificationSync);
    // 0.1 rounded to a float is 0.10000000149011612, and that is what the store receives instead
    // of the double 0.1.
    EXPECT_EQ ((double) made.bound (XmlSliderQV::valueAttribute).getValue(), (double) 0.1f);
    EXPECT_EQ ((double) made.bound (XmlSliderQV::valueAttribute).getValue(), 0.10000000149011612);
}

TEST (XmlSliderQVTest, enableDimsTheSliderAndLocksTheCaptionColour)
{
    SliderWidget made;
    auto enable = made.bound (XmlSliderQV::enableAttribute);
    auto& label = *made.slider->getNameLabel();

    // Disabling only dims the slider to alpha 0.5 and leaves it enabled. The caption is locked to
    // dark grey at half brightness, so scheme changes cannot recolour it.
    enable = false;
    EXPECT_NEAR (made.slider->getSlider().getAlpha(), 0.5f, 0.01f);
    EXPECT_TRUE (label.colourLocked);
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (0xff555555).withMultipliedBrightness (0.5f));
    EXPECT_TRUE (made.slider->getSlider().isEnabled());

    // Enabling restores full alpha, unlocks the caption and returns it to the scheme's text
    // colour.
    enable = true;
    EXPECT_FLOAT_EQ (made.slider->getSlider().getAlpha(), 1.0f);
    EXPECT_FALSE (label.colourLocked);
    EXPECT_EQ (label.findColour (juce::Label::textColourId), schemeText);
}

TEST (XmlSliderQVTest, layoutOfATallAndOfAWideWidget)
{
    SliderWidget made;
    made.slider->setSize (40, 60);
    // Tall widget: the caption takes the bottom 12 rows with a 3-pixel gap above. That leaves 60 -
    // 12 - 3 = 45 rows for the slider.
    EXPECT_EQ (made.slider->getSlider().getBounds(), juce::Rectangle<int> (0, 0, 40, 45));
    EXPECT_EQ (made.slider->getNameLabel()->getBounds(), juce::Rectangle<int> (0, 48, 40, 12));

    made.slider->setSize (60, 40);
    // Wide widget: 40 - 12 - 3 = 25 rows remain, and the slider is kept square at 25 x 25. It is
    // centred across 60 pixels, where (60 - 25) / 2 = 17.5 lands at x 18.
    EXPECT_EQ (made.slider->getSlider().getBounds(), juce::Rectangle<int> (18, 0, 25, 25));
}

TEST (XmlSliderQVTest, anUnusableRangeOrSkewIsRefusedAndLogged)
{
    struct Case
    {
        const char* description;
        juce::NamedValueSet range;
        bool rangeKept;
    };
    // The first three cases have no usable range: the slider keeps a valid min < max range and an
    // error naming the widget is logged. The last two have a good 0..4 range, which is kept, and
    // only the skew is refused. Every case ends with a skew of 1.
    const Case cases[] = {
        { "no properties", {}, true },
        { "max equal to min", { { "min", 1.0 }, { "max", 1.0 }, { "skew", 1.0 } }, true },
        { "max below min", { { "min", 2.0 }, { "max", 1.0 }, { "skew", 0.0 } }, true },
        { "good range, negative skew", { { "min", 0.0 }, { "max", 4.0 }, { "skew", -2.0 } }, false },
        { "good range, NaN skew", { { "min", 0.0 }, { "max", 4.0 }, { "skew", std::numeric_limits<double>::quiet_NaN() } }, false },
    };

    for (const auto& c : cases)
    {
        SliderWidget made ({}, c.range);
        auto& slider = made.slider->getSlider();
        // Taken after the build, so these are only the errors this slider's configuration
        // produced.
        const auto errors = takePendingErrors();
        EXPECT_EQ (slider.getSkewFactor(), 1.0) << c.description;

        if (c.rangeKept)
        {
            EXPECT_LT (slider.getMinimum(), slider.getMaximum()) << c.description;
            ASSERT_FALSE (errors.empty()) << c.description;
            EXPECT_TRUE (errors.back().message.contains ("Width")) << errors.back().message;
        }
        else
        {
            EXPECT_EQ (slider.getMaximum(), 4.0) << c.description;
        }
    }
}

TEST (XmlSliderQVTest, theCaptionBackgroundLiesBehindTheCaptionAndMovesWithIt)
{
    SliderWidget made ({ { "invertlabel", 3 } });
    auto* background = made.slider->getLabelBackground();
    auto* label = made.slider->getNameLabel();
    ASSERT_NE (background, nullptr);

    // invertlabel 3 gives a background with both ends square, filled with the given colour at 0.2
    // brightness.
    EXPECT_EQ (background->colour, juce::Colour (0xfff4a460).withMultipliedBrightness (0.2f));
    EXPECT_TRUE (background->squareLeft);
    EXPECT_TRUE (background->squareRight);
    EXPECT_EQ (background->getParentComponent(), made.slider);
    // The background is a child of the slider placed before the caption in child order, so it is
    // drawn behind it.
    EXPECT_LT (made.slider->getIndexOfChildComponent (background), made.slider->getIndexOfChildComponent (label));
    EXPECT_EQ (background->getBounds(), label->getBounds());

    made.slider->setSize (90, 70);
    // After a resize to 90 x 70 the caption row, and the background with it, sits at 70 - 12 = 58
    // across the full 90 pixels.
    EXPECT_EQ (background->getBounds(), juce::Rectangle<int> (0, 58, 90, 12));

    // invertlabel 1 squares only the left end, and 2 only the right end.
    for (const auto& [invert, left, right] : { std::tuple { 1, true, false }, { 2, false, true } })
    {
        SliderWidget one ({ { "invertlabel", invert } });
        EXPECT_EQ (one.slider->getLabelBackground()->squareLeft, left) << invert;
        EXPECT_EQ (one.slider->getLabelBackground()->squareRight, right) << invert;
    }

    // Turning it off on a later configure removes it.
    made.slider->getDefinition().getGui().setProperty ("invertlabel", 0, nullptr);
    EXPECT_EQ (made.slider->getLabelBackground(), nullptr);
}

namespace
{
/** Binds source, amount and destination of the given channels to "/current/mod", and gives
    each channel's destination a gui value "destination <n>". */
Define bindChannels (std::vector<int> channels)
{
    // For each channel n, the source, amount and destination attributes are bound to
    // "/current/mod[<attribute>]". For example, channel 1's source goes to
    // "/current/mod[mod_1_source]". The gui text "destination <n>" is what a label click later
    // writes to the destination.
    return [channels] (UiDefinition& definition)
    {
        for (const int n : channels)
        {
            const auto bindTo = [&definition] (const juce::String& attribute, const juce::var& initial)
            { PluginParameterDatabase::defineBinding (definition, attribute, "/current/mod[" + attribute + "]", initial); };

            bindTo (XmlSliderQV::modSourceParamId (n), juce::String());
            bindTo (XmlSliderQV::modAmountParamId (n), 0.0);
            bindTo (XmlSliderQV::modDestinationParamId (n), juce::String());
            definition.getGui().setProperty (XmlSliderQV::modDestinationParamId (n), "destination " + juce::String (n), nullptr);
        }
    };
}

struct RingedSlider : SliderWidget
{
    // Two channels by default; a test may pass any subset, including none.
    explicit RingedSlider (std::vector<int> channels = { 0, 1 }) : SliderWidget ({}, unitRange, bindChannels (std::move (channels))) {}

    void send (const juce::String& text) { context.send (MessageNames::modulationChannel, text); }

    /** A real click on the channel's ring label (delivered from the message loop). */
    void clickLabel (int channel)
    {
        auto* label = slider->getRingLabel (channel);
        ASSERT_NE (label, nullptr);
        bool clicked = false;
        label->onClick = [&clicked]
        { clicked = true; };
        label->triggerClick();
        ASSERT_TRUE (pumpUntil ([&clicked]
                                { return clicked; }));
        label->onClick = nullptr;
    }

    // Counts direct children that are modulation rings, so that a rebuild leaving old rings behind
    // would show up as extra children.
    int countRingChildren() const
    {
        int count = 0;

        for (auto* child : slider->getChildren())
            count += dynamic_cast<SliderModulationRing*> (child) != nullptr ? 1 : 0;

        return count;
    }
};
} // namespace

TEST (XmlSliderQVTest, channelNamesAndSourceColours)
{
    EXPECT_EQ (XmlSliderQV::modSourceParamId (0), "mod_0_source");
    EXPECT_EQ (XmlSliderQV::modDestinationParamId (1), "mod_1_destination");
    EXPECT_EQ (XmlSliderQV::modAmountParamId (1), "mod_1_amount");

    // Only these five exact names have their own colours. Lowercase "lfo1", an unknown name, the
    // empty name and "CLEAR" all get dark grey 0xff555555.
    const std::pair<const char*, juce::uint32> colours[] = {
        { "LFO1", 0xff90ee90 },
        { "VEL", 0xffffa500 },
        { "LFO2", 0xffadd8e6 },
        { "HUMAN", 0xff9acd32 },
        { "OPEN", 0xffff0000 },
        { "lfo1", 0xff555555 },
        { "LFO3", 0xff555555 },
        { "", 0xff555555 },
        { "CLEAR", 0xff555555 },
    };

    for (const auto& [name, argb] : colours)
        EXPECT_EQ (XmlSliderQV::ModulationSources::colourFor (name), juce::Colour (argb)) << name;
}

TEST (XmlSliderQVTest, ringsFollowTheBoundSourceAttributesAndAreLaidOutAroundTheKnob)
{
    struct Case
    {
        const char* description;
        std::vector<int> channels;
        std::vector<juce::Rectangle<int>> labelBounds; // by channel, empty where none
        float bodyInset;
    };

    // A 40 x 60 widget: knob (0, 0, 40, 45), text box 14 high, labels on the row at y 12.
    const Case cases[] = {
        { "none", {}, { {}, {} }, 0.0f },
        { "channel 0", { 0 }, { { 2, 12, 38, 20 }, {} }, 3.0f },
        { "channel 1 alone", { 1 }, { {}, { 2, 12, 38, 20 } }, 3.0f },
        { "both", { 0, 1 }, { { 2, 12, 18, 20 }, { 22, 12, 16, 20 } }, 6.0f },
    };

    for (const auto& c : cases)
    {
        RingedSlider made (c.channels);
        EXPECT_EQ (made.slider->getNumRings(), (int) c.channels.size()) << c.description;
        EXPECT_FLOAT_EQ (dynamic_cast<Knob&> (made.slider->getSlider()).bodyInset, c.bodyInset) << c.description;

        for (int n = 0; n < 2; ++n)
        {
            auto* ring = made.slider->getRing (n);
            auto* label = made.slider->getRingLabel (n);
            // A channel is expected to exist exactly where the case gives it label bounds.
            const bool present = ! c.labelBounds[(size_t) n].isEmpty();
            ASSERT_EQ (ring != nullptr, present) << c.description << " channel " << n;
            ASSERT_EQ (label != nullptr, present) << c.description << " channel " << n;

            if (! present)
                continue;

            // Rings are numbered from 1, so channel 0 is ring 1.
            EXPECT_EQ (ring->ringNumber, n + 1) << c.description;
            EXPECT_EQ (ring->ownerSlider.getComponent(), &made.slider->getSlider()) << c.description;
            // Each ring covers the knob minus its 14-row text box: 45 - 14 = 31 rows, the same for
            // both channels.
            EXPECT_EQ (ring->getBounds(), juce::Rectangle<int> (0, 0, 40, 31)) << c.description;
            EXPECT_EQ (ring->getMinimum(), -1.0) << c.description;
            EXPECT_EQ (ring->getMaximum(), 1.0) << c.description;
            EXPECT_EQ (label->getBounds(), c.labelBounds[(size_t) n]) << c.description;
            // Labels exist but stay hidden until a source is offered.
            EXPECT_FALSE (label->isVisible()) << c.description;
        }
    }
}

TEST (XmlSliderQVTest, modulationChannelMessagesShowLabelsAndMarkRings)
{
    RingedSlider made;
    made.bound (XmlSliderQV::modSourceParamId (0)) = "VEL";
    made.bound (XmlSliderQV::modSourceParamId (1)) = "LFO1";

    struct Step
    {
        const char* text;
        bool labelsVisible;
        bool highlighted0;
        bool highlighted1;
        const char* pending;
    };

    // The first letter selects the action and the rest names a source. "s" shows the labels and
    // makes the name pending. "h" highlights the rings whose bound source matches; VEL is on ring
    // 0, LFO1 on ring 1, and OPEN matches none and keeps earlier highlights. "d" clears every
    // highlight. An unknown letter or empty text changes nothing. "c" hides the labels but keeps
    // the pending source.
    const Step steps[] = {
        { "sLFO1", true, false, false, "LFO1" },
        { "hVEL", true, true, false, "LFO1" },
        { "hLFO1", true, true, true, "LFO1" },
        { "hOPEN", true, true, true, "LFO1" },
        { "dVEL", true, false, false, "LFO1" },
        { "x", true, false, false, "LFO1" },
        { "", true, false, false, "LFO1" },
        { "c", false, false, false, "LFO1" },
        { "sCLEAR", true, false, false, "CLEAR" },
        { "cLFO1", false, false, false, "CLEAR" },
    };

    for (const auto& step : steps)
    {
        made.send (step.text);
        const auto where = juce::String ("after \"") + step.text + "\"";

        for (int n = 0; n < 2; ++n)
            EXPECT_EQ (made.slider->getRingLabel (n)->isVisible(), step.labelsVisible) << where << " label " << n;

        EXPECT_EQ (made.slider->getRing (0)->highlighted, step.highlighted0) << where;
        EXPECT_EQ (made.slider->getRing (1)->highlighted, step.highlighted1) << where;
        EXPECT_EQ (made.slider->getPendingSource(), step.pending) << where;

        // After an offer, both labels must be among the last two children, so they are drawn in
        // front of the knob and the rings.
        if (step.text[0] == 's')
        {
            // Shown in front of everything else the widget holds.
            const int children = made.slider->getNumChildComponents();
            EXPECT_GE (made.slider->getIndexOfChildComponent (made.slider->getRingLabel (0)), children - 2) << where;
            EXPECT_GE (made.slider->getIndexOfChildComponent (made.slider->getRingLabel (1)), children - 2) << where;
        }
    }

    // A slider without rings ignores the messages.
    RingedSlider plain (std::vector<int> {});
    // A slider with no rings has no labels to show, and it records no pending source.
    plain.send ("sLFO1");
    EXPECT_TRUE (plain.slider->getPendingSource().isEmpty());
}

TEST (XmlSliderQVTest, aLabelClickStoresTheOfferedSourceAndTheDestination)
{
    RingedSlider made;
    made.bound (XmlSliderQV::modSourceParamId (1)) = "VEL";

    made.send ("sLFO1");
    // The click stores the pending LFO1 into channel 0's source and the gui text "destination 0"
    // into its destination. The ring and the label take the name and LFO1's table colour. Channel
    // 1 keeps VEL.
    made.clickLabel (0);
    auto* ring = made.slider->getRing (0);
    auto* label = made.slider->getRingLabel (0);
    EXPECT_EQ (ring->sourceName, "LFO1");
    EXPECT_EQ (ring->sourceColour, juce::Colour (0xff90ee90));
    EXPECT_EQ (label->sourceName, "LFO1");
    EXPECT_EQ (label->sourceColour, juce::Colour (0xff90ee90));
    EXPECT_EQ (made.bound (XmlSliderQV::modSourceParamId (0)).toString(), "LFO1");
    EXPECT_EQ (made.bound (XmlSliderQV::modDestinationParamId (0)).toString(), "destination 0");
    EXPECT_EQ (made.bound (XmlSliderQV::modSourceParamId (1)).toString(), "VEL") << "the other channel keeps its source";

    // "CLEAR" empties the channel's source and stores the empty text.
    made.send ("sCLEAR");
    made.clickLabel (1);
    EXPECT_TRUE (made.slider->getRing (1)->sourceName.isEmpty());
    EXPECT_TRUE (made.slider->getRingLabel (1)->sourceName.isEmpty());
    EXPECT_EQ (made.bound (XmlSliderQV::modSourceParamId (1)).getValue(), juce::var (juce::String()));
    EXPECT_EQ (made.bound (XmlSliderQV::modDestinationParamId (1)).toString(), "destination 1");

    // A name the table does not know, from the store, is shown in dark grey and kept.
    made.bound (XmlSliderQV::modSourceParamId (0)) = "LFO3";
    EXPECT_EQ (ring->sourceName, "LFO3");
    EXPECT_EQ (ring->sourceColour, juce::Colour (0xff555555));
    EXPECT_EQ (label->sourceColour, juce::Colour (0xff555555));
}

TEST (XmlSliderQVTest, amountsMoveTheRingWithoutWriteBackAndTheRingStoresAtSinglePrecision)
{
    RingedSlider made;
    auto amount0 = made.bound (XmlSliderQV::modAmountParamId (0));
    auto* ring0 = made.slider->getRing (0);

    // A store change sets the ring to exactly 0.3, and the store is not rewritten with the
    // float-rounded value.
    amount0 = 0.3;
    EXPECT_DOUBLE_EQ (ring0->getValue(), 0.3);
    EXPECT_EQ ((double) amount0.getValue(), 0.3) << "a store change is not written back at single precision";

    // A ring change is written at single precision, so the store receives -0.6f rather than -0.6.
    ring0->setValue (-0.6, juce::sendNotificationSync);
    EXPECT_EQ ((double) amount0.getValue(), (double) -0.6f);

    made.slider->getRing (1)->setValue (0.3, juce::sendNotificationSync);
    // Ring 1 writes 0.3f, which is 0.30000001192092896, to channel 1's own amount and leaves
    // channel 0 at -0.6f.
    EXPECT_EQ ((double) made.bound (XmlSliderQV::modAmountParamId (1)).getValue(), 0.30000001192092896);
    EXPECT_EQ ((double) amount0.getValue(), (double) -0.6f) << "each ring writes its own channel";

    // A NaN amount never reaches the ring.
    amount0 = std::numeric_limits<double>::quiet_NaN();
    // A NaN amount in the store is ignored, and the ring keeps -0.6f.
    EXPECT_DOUBLE_EQ (ring0->getValue(), (double) -0.6f);
}

TEST (XmlSliderQVTest, channelOneAloneKeepsItsOwnAmountsSourcesAndClicks)
{
    RingedSlider made ({ 1 });
    auto* ring = made.slider->getRing (1);
    ASSERT_NE (ring, nullptr);
    // With channel 1 alone, its ring is still numbered 2, taken from the channel rather than from
    // its position.
    EXPECT_EQ (ring->ringNumber, 2);

    made.bound (XmlSliderQV::modAmountParamId (1)) = 0.25;
    EXPECT_DOUBLE_EQ (ring->getValue(), 0.25);
    made.bound (XmlSliderQV::modSourceParamId (1)) = "LFO2";
    EXPECT_EQ (ring->sourceColour, juce::Colour (0xffadd8e6));

    ring->setValue (0.5, juce::sendNotificationSync);
    // 0.5 is exact as a float, so single-precision storage leaves it unchanged.
    EXPECT_EQ ((double) made.bound (XmlSliderQV::modAmountParamId (1)).getValue(), 0.5);

    made.send ("sHUMAN");
    made.clickLabel (1);
    EXPECT_EQ (made.bound (XmlSliderQV::modSourceParamId (1)).toString(), "HUMAN");
    EXPECT_EQ (ring->sourceName, "HUMAN");
    EXPECT_EQ (made.bound (XmlSliderQV::modDestinationParamId (1)).toString(), "destination 1");

    made.send ("hHUMAN");
    EXPECT_TRUE (ring->highlighted);
}

TEST (XmlSliderQVTest, aRepeatedConfigureRebuildsTheRingsAroundTheNewSlider)
{
    RingedSlider made;
    made.bound (XmlSliderQV::modSourceParamId (0)) = "VEL";
    made.bound (XmlSliderQV::modAmountParamId (0)) = 0.5;
    const juce::Component::SafePointer<juce::Slider> firstSlider (&made.slider->getSlider());
    const juce::Component::SafePointer<juce::Slider> firstRing (made.slider->getRing (0));

    // A change of the gui node runs configure again, then the attribute actions.
    made.slider->getDefinition().getGui().setProperty ("decimalplaces", 3, nullptr);
    made.slider->getDefinition().getGui().setProperty ("grip", 0.5, nullptr);

    EXPECT_EQ (firstSlider.getComponent(), nullptr);
    EXPECT_EQ (firstRing.getComponent(), nullptr);
    // Exactly two rings remain as children, with none left over from the first build, and each
    // points at the new slider.
    EXPECT_EQ (made.slider->getNumRings(), 2);
    EXPECT_EQ (made.countRingChildren(), 2);

    for (int n = 0; n < 2; ++n)
        EXPECT_EQ (made.slider->getRing (n)->ownerSlider.getComponent(), &made.slider->getSlider()) << n;

    auto* ring0 = made.slider->getRing (0);
    // The new rings read their source and amount back from the store, and the bindings stay live
    // for later writes.
    EXPECT_EQ (ring0->sourceName, "VEL");
    EXPECT_DOUBLE_EQ (ring0->getValue(), 0.5);

    made.bound (XmlSliderQV::modAmountParamId (0)) = -0.25;
    EXPECT_DOUBLE_EQ (ring0->getValue(), -0.25);

    made.send ("sOPEN");
    made.clickLabel (0);
    EXPECT_EQ (made.bound (XmlSliderQV::modSourceParamId (0)).toString(), "OPEN");

    // The rings draw around the new knob (reading its value) without touching the old one.
    made.send ("hOPEN");
    // Drawing with a highlight exercises the rings reading the new knob's value.
    juce::ignoreUnused (renderComponent (*made.slider));
}

namespace
{
/** An XML slider on a processor with host parameters: "value" is parameter 0's gesture target. */
struct SliderOnProcessor
{
    explicit SliderOnProcessor (const juce::String& style = "knob")
    {
        // The element is defined in the processor's own store, 80 x 100. param_id 0 ties the value
        // attribute to host parameter 0, and channel 0 gets a ring.
        UiDefinition element (processor.store.getDefinitionTree(), "Width", XmlSliderQV::typeName, 0.0f, 0.0f, 80.0f, 100.0f);
        element.getGui().setProperty ("style", style, nullptr);
        PluginParameterDatabase::defineBinding (element, XmlSliderQV::valueAttribute, valueBinding, 0.0);
        auto node = element.getAttributesTree (XmlSliderQV::valueAttribute);

        for (const auto& property : unitRange)
            node.setProperty (property.name, property.value, nullptr);

        node.setProperty ("param_id", 0, nullptr);
        bindChannels ({ 0 }) (element);

        auto config = ObjConfig();
        config.routerProxy = &proxy;
        config.store = &processor.store;
        config.processor = &processor;

        // The widgets are built against the processor's store, router proxy and processor, in a
        // 400 x 400 area.
        built = std::make_unique<BuiltWidgets> (processor.store, config, juce::Rectangle<int> (0, 0, 400, 400));
        slider = &built->get<XmlSliderQV> ("Width");
        // The host recorder is attached after the build, so it hears only what the tests do. The
        // destructor detaches it.
        processor.addListener (&host);
    }

    ~SliderOnProcessor() { processor.removeListener (&host); }

    /** Presses at `at`, drags 30 pixels up and releases; returns the gestures the host heard. */
    juce::StringArray drag (juce::Slider& target, juce::Point<float> at)
    {
        host.events.clear();
        target.mouseDown (makeMouseEvent (target, at, at));
        target.mouseDrag (makeMouseEvent (target, at.translated (0.0f, -30.0f), at));
        // Gesture state is read between the drag and the release, to show the gesture is open
        // while dragging.
        inGestureWhileDragging = processor.automationStatus.isInGesture (0);
        target.mouseUp (makeMouseEvent (target, at.translated (0.0f, -30.0f), at));

        juce::StringArray gestures;

        // Value changes are dropped, so only the begin and end of the gesture remain.
        for (const auto& event : host.events)
            if (! event.startsWith ("change"))
                gestures.add (event);

        return gestures;
    }

    ScopedTemporaryHome home;
    EventLog log;
    std::vector<juce::String> appliedMarks;
    TestProcessor processor { log, appliedMarks };
    MessageRouterProxy proxy { processor.router };
    HostRecorder host;
    // `built` is declared after the processor, proxy and host. The widgets are therefore destroyed
    // before everything they refer to.
    std::unique_ptr<BuiltWidgets> built;
    XmlSliderQV* slider = nullptr;
    bool inGestureWhileDragging = false;
};
} // namespace

TEST (XmlSliderQVTest, aKnobDragAndARingDragOpenAndCloseTheValueGesture)
{
    SliderOnProcessor made;
    auto& knob = made.slider->getSlider();
    auto* ring = made.slider->getRing (0);
    ASSERT_NE (ring, nullptr);

    const juce::StringArray expected { "begin 0", "end 0" };

    // A knob drag opens and closes one gesture on parameter 0. The store then holds the knob's
    // value rounded to a float.
    EXPECT_EQ (made.drag (knob, knob.getLocalBounds().getCentre().toFloat()), expected);
    EXPECT_TRUE (made.inGestureWhileDragging);
    EXPECT_FALSE (made.processor.automationStatus.isInGesture (0));
    juce::Value stored;
    ASSERT_TRUE (made.slider->getDefinition().getBoundValue (XmlSliderQV::valueAttribute, stored));
    EXPECT_GT (knob.getValue(), 0.0) << "the drag moved the knob";
    EXPECT_EQ ((double) stored.getValue(), (double) (float) knob.getValue());

    // A ring drag also brackets its change with parameter 0's gesture, although it moves a
    // modulation amount.
    EXPECT_EQ (made.drag (*ring, { 2.0f, 20.0f }), expected);
    EXPECT_TRUE (made.inGestureWhileDragging);
    EXPECT_FALSE (made.processor.automationStatus.isInGesture (0));
    EXPECT_NE (ring->getValue(), 0.0) << "the drag moved the ring";
}

TEST (XmlSliderQVTest, aSliderDeletedInTheMiddleOfAKnobOrRingDragClosesTheValueGesture)
{
    for (const bool onRing : { false, true })
    {
        SCOPED_TRACE (onRing ? "ring" : "knob");
        SliderOnProcessor made;
        auto& knob = made.slider->getSlider();
        juce::Slider& target = onRing ? static_cast<juce::Slider&> (*made.slider->getRing (0)) : knob;
        const auto at = onRing ? juce::Point<float> (2.0f, 20.0f) : knob.getLocalBounds().getCentre().toFloat();

        target.mouseDown (makeMouseEvent (target, at, at));
        target.mouseDrag (makeMouseEvent (target, at.translated (0.0f, -30.0f), at));
        ASSERT_TRUE (made.processor.automationStatus.isInGesture (0));

        // Destroying the widgets while the button is still down must still end the open gesture.
        // The last host event is then "end 0".
        made.built.reset(); // the editor goes before the button comes up

        EXPECT_EQ (made.host.events[0], "begin 0");
        EXPECT_EQ (made.host.events[made.host.events.size() - 1], "end 0");
        EXPECT_FALSE (made.processor.automationStatus.isInGesture (0));
    }
}

namespace
{
/** Types text into a slider as a person does: into the text box of a knob or fader (opened as a
    click opens it), or into the compact slider's editor opened by a double-click; Return ends it. */
void typeIntoSlider (SliderBase& slider, const juce::String& text)
{
    juce::TextEditor* editor = nullptr;

    // A compact slider opens its text editor on a double-click, which is a click count of 2. Knobs
    // and faders open the editor of their text-box label.
    if (auto* compact = dynamic_cast<CompactSlider*> (&slider))
    {
        compact->mouseDoubleClick (makeMouseEvent (*compact, { 5.0f, 5.0f }, { 5.0f, 5.0f }, 2));
        editor = &compact->getTextEditor();
    }
    else
    {
        for (auto* child : slider.getChildren())
            if (auto* box = dynamic_cast<juce::Label*> (child))
            {
                box->showEditor();
                editor = box->getCurrentTextEditor();
            }
    }

    ASSERT_NE (editor, nullptr) << "the slider offers no place to type";
    editor->setText (text);
    // The pump waits for at most 2000 ms for the editor to be deleted or hidden after Return.
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The editor tells its listeners about Return through its own message queue.
    pumpUntil ([editor = juce::Component::SafePointer<juce::TextEditor> (editor)]
               { return editor == nullptr || ! editor->isVisible(); },
               2000);
}

/** The value a slider's value listeners last heard of: they hear of each change later, through
    the message queue. Message thread. */
class LastHeardValue : private juce::Value::Listener
{
public:
    // Keeps its own juce::Value on the slider's value source. Value listeners are called back
    // asynchronously, so `heard` lags behind the slider until the loop is pumped.
    explicit LastHeardValue (juce::Slider& slider) : value (slider.getValueObject()) { value.addListener (this); }
    ~LastHeardValue() override { value.removeListener (this); }

    const juce::var& get() const noexcept { return heard; }

private:
    void valueChanged (juce::Value& changed) override { heard = changed.getValue(); }

    juce::Value value;
    juce::var heard;
};

// Every entry parses as NaN or infinity; "1e999" overflows a double to infinity.
const char* const nonFiniteTexts[] = { "nan", "NaN", "inf", "-inf", "Infinity", "NaN dB", "nan dB", "1e999" };
} // namespace

// JUCE reads "nan" and "inf" as numbers; the slider's value must never become one. The message
// loop is pumped for a bounded time: a slider that re-notifies itself fails instead of hanging.
TEST (XmlSliderQVTest, aTypedTextThatIsNoFiniteNumberLeavesTheValueAndTellsTheHostNothing)
{
    for (const char* style : { "knob", "fader", "compact" })
    {
        for (const char* text : nonFiniteTexts)
        {
            SCOPED_TRACE (juce::String (style) + " typed \"" + text + "\"");
            SliderOnProcessor made (style);
            auto& slider = made.slider->getSlider();
            const LastHeardValue heard (slider);
            // The store rounds 0.4 to a float and sends it back. Waiting until the listeners hear
            // 0.4f keeps that echo out of the guard's count below.
            slider.setValue (0.4, juce::sendNotificationSync);
            // The store's single-precision copy comes back, and the slider's listeners hear of it.
            ASSERT_TRUE (pumpUntil ([&]
                                    { return ! heard.get().isVoid() && static_cast<double> (heard.get()) == static_cast<double> (0.4f); }));
            juce::Value stored;
            ASSERT_TRUE (made.slider->getDefinition().getBoundValue (XmlSliderQV::valueAttribute, stored));
            const auto storedBefore = stored.getValue();
            const auto valueBefore = slider.getValue();
            made.host.events.clear();

            // The guard counts the slider's notifications from here on. Zero are expected, and a
            // self-repeating loop is reported instead of hanging.
            SliderRunawayGuard guard (slider);
            typeIntoSlider (slider, text);
            pumpMessages (100);
            EXPECT_FALSE (guard.ranAway()) << "the slider keeps notifying itself";
            EXPECT_EQ (guard.getNotificationCount(), 0);
            EXPECT_EQ (slider.getValue(), valueBefore);
            EXPECT_TRUE (stored.getValue().equalsWithSameType (storedBefore)) << stored.getValue().toString().toStdString();
            // A refused text starts no gesture and changes no parameter, so the host hears
            // nothing.
            EXPECT_TRUE (made.host.events.isEmpty()) << made.host.events.joinIntoString (", ");
        }

        // A finite text still goes through, as one gesture.
        SliderOnProcessor made (style);
        // A finite text is still accepted on each style.
        typeIntoSlider (made.slider->getSlider(), "0.75");
        EXPECT_TRUE (pumpUntil ([&]
                                { return made.slider->getSlider().getValue() == 0.75; }))
            << style;
    }
}

TEST (XmlSliderQVTest, aStoredTextThatIsNoFiniteNumberLeavesTheValue)
{
    for (const char* style : { "knob", "fader", "compact" })
    {
        for (const juce::String text : nonFiniteTexts)
        {
            for (const bool decibels : { false, true })
            {
                if (decibels && text == "-inf")
                    continue; // a gain of minus infinity decibels is 0

                SCOPED_TRACE (juce::String (style) + (decibels ? " in decibels" : "") + " stored \"" + text + "\"");
                // Each style is tried with and without decibel display, since decibel parsing
                // reads "-inf" differently.
                SliderWidget made ({ { "style", style }, { "db", decibels } });
                auto& slider = made.slider->getSlider();
                slider.setValue (0.4, juce::dontSendNotification);

                SliderRunawayGuard guard (slider);
                made.bound (XmlSliderQV::valueAttribute) = text;
                pumpMessages (100);
                EXPECT_FALSE (guard.ranAway()) << "the slider keeps notifying itself";
                // The stored non-finite text leaves the slider at the 0.4 it was given silently.
                EXPECT_EQ (slider.getValue(), 0.4);
            }
        }
    }
}
} // namespace XmlSliderQVTests

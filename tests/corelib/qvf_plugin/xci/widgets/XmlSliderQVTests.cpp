// The XML slider: style and text-box attributes, the store-to-slider value action with its
// unusual values, single-precision write-back, enable dimming, layout, and the range and skew
// guards.

#include "corelib/qvf_plugin/common/EditorTestSupport.h"

#include "qvf_plugin/interthread/PluginParameterDatabase.h"
#include "qvf_plugin/xci/ColourScheme.h"
#include "qvf_plugin/xci/controls/CompactSlider.h"
#include "qvf_plugin/xci/controls/Fader.h"
#include "qvf_plugin/xci/controls/Knob.h"
#include "qvf_plugin/xci/widgets/XmlSliderQV.h"

#include "support/PendingErrors.h"
#include "support/PinnedColourScheme.h"

#include <gtest/gtest.h>

#include <limits>

using ::qvf::qvf::XmlSliderQV;
using namespace qvf;
using namespace ::qvf::test;

namespace
{
constexpr const char* valueBinding = "/current/sliders[value]";
constexpr const char* enableBinding = "/current/sliders[enable]";

struct SliderWidget
{
    explicit SliderWidget (const juce::NamedValueSet& gui = {}, const juce::NamedValueSet& range = { { "min", 0.0 }, { "max", 1.0 }, { "defaultvalue", 0.5 }, { "skew", 1.0 } })
    {
        auto config = context.makeElementConfig ("Width", XmlSliderQV::typeName);
        UiDefinition definition (config.element);
        definition.getGui().setProperty ("x", 0.0, nullptr);

        for (const auto& property : gui)
            definition.getGui().setProperty (property.name, property.value, nullptr);

        PluginParameterDatabase::defineBinding (definition, XmlSliderQV::valueAttribute, valueBinding, 0.0);
        PluginParameterDatabase::defineBinding (definition, XmlSliderQV::enableAttribute, enableBinding, true);
        auto node = definition.getAttributesTree (XmlSliderQV::valueAttribute);

        for (const auto& property : range)
            node.setProperty (property.name, property.value, nullptr);

        takePendingErrors();
        widget.reset (findXmlComponentFactory (XmlSliderQV::typeName) (config));
        slider = dynamic_cast<XmlSliderQV*> (widget.get());
        widget->configure();
        slider->setSize (40, 60);
    }

    juce::Value bound (const char* attribute)
    {
        juce::Value value;
        widget->getDefinition().getBoundValue (attribute, value);
        return value;
    }

    PinnedColourScheme scheme;
    WidgetContext context;
    std::unique_ptr<XmlComponentInterface> widget;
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
                                : dynamic_cast<Fader*> (&slider) != nullptr         ? "fader"
                                : dynamic_cast<Knob*> (&slider) != nullptr          ? "knob"
                                                                                    : "?";
        EXPECT_EQ (type, c.sliderType) << c.description;
        EXPECT_EQ (slider.getTextBoxPosition(), c.textBox) << c.description;
        EXPECT_EQ (slider.valuePopup != nullptr, c.popup) << c.description;
        EXPECT_EQ (slider.decimalPlaces, 2) << c.description;
    }

    for (const auto& [text, grip] : { std::pair { 0.3, true }, { 0.0, false }, { -1.0, false } })
    {
        SliderWidget made ({ { "grip", text } });
        EXPECT_EQ (dynamic_cast<Knob&> (made.slider->getSlider()).grip, grip) << text;
    }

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
        slider.setValue (0.4, juce::dontSendNotification);
        auto stored = made.bound (XmlSliderQV::valueAttribute);
        stored = c.stored;
        EXPECT_DOUBLE_EQ (slider.getValue(), c.expected) << c.description;
        // Set without notification: the store keeps what was written there.
        EXPECT_TRUE (stored.getValue().equalsWithSameType (c.stored) || c.stored.toString() == stored.getValue().toString())
            << c.description;
    }

    SliderWidget notes ({ { "acceptsnotevalues", true } }, { { "min", 20.0 }, { "max", 20000.0 }, { "skew", 0.3 } });
    notes.bound (XmlSliderQV::valueAttribute) = "A4";
    EXPECT_NEAR (notes.slider->getSlider().getValue(), 440.0, 0.01);
}

TEST (XmlSliderQVTest, aUserChangeIsStoredAtSinglePrecision)
{
    SliderWidget made;
    made.slider->getSlider().setValue (0.1, juce::sendNotificationSync);
    EXPECT_EQ ((double) made.bound (XmlSliderQV::valueAttribute).getValue(), (double) 0.1f);
    EXPECT_EQ ((double) made.bound (XmlSliderQV::valueAttribute).getValue(), 0.10000000149011612);
}

TEST (XmlSliderQVTest, enableDimsTheSliderAndLocksTheCaptionColour)
{
    SliderWidget made;
    auto enable = made.bound (XmlSliderQV::enableAttribute);
    auto& label = *made.slider->getNameLabel();

    enable = false;
    EXPECT_NEAR (made.slider->getSlider().getAlpha(), 0.5f, 0.01f);
    EXPECT_TRUE (label.colourLocked);
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (0xff555555).withMultipliedBrightness (0.5f));
    EXPECT_TRUE (made.slider->getSlider().isEnabled());

    enable = true;
    EXPECT_FLOAT_EQ (made.slider->getSlider().getAlpha(), 1.0f);
    EXPECT_FALSE (label.colourLocked);
    EXPECT_EQ (label.findColour (juce::Label::textColourId), schemeText);
}

TEST (XmlSliderQVTest, layoutOfATallAndOfAWideWidget)
{
    SliderWidget made;
    made.slider->setSize (40, 60);
    EXPECT_EQ (made.slider->getSlider().getBounds(), juce::Rectangle<int> (0, 0, 40, 45));
    EXPECT_EQ (made.slider->getNameLabel()->getBounds(), juce::Rectangle<int> (0, 48, 40, 12));

    made.slider->setSize (60, 40);
    EXPECT_EQ (made.slider->getSlider().getBounds(), juce::Rectangle<int> (18, 0, 25, 25));
}

TEST (XmlSliderQVTest, anUnusableRangeOrSkewIsRefusedAndLogged)
{
    struct Case { const char* description; juce::NamedValueSet range; bool rangeKept; };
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

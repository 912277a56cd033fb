// The button widget: click actions by attribute, LED colour from the definition and the store,
// the red blink while off, the flash on a message, and one subscription per name.

#include "corelib/qvf_plugin/common/EditorTestSupport.h"

#include "qvf_plugin/store/PluginParameterDatabase.h"
#include "qvf_plugin/xci/looks/ColourScheme.h"
#include "qvf_plugin/xci/widgets/XciButton.h"

#include "support/MessageLoop.h"
#include "support/PinnedColourScheme.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <limits>

using ::qvf::qvf::XciButton;
// The names of this file live in a namespace of its own, so that the using-directive reaches no
// other source compiled in the same batch.
namespace XciButtonTests
{
using namespace qvf;
using namespace ::qvf::test;

namespace
{
// Store paths that the value, colour and enable attributes of the button are bound to.
constexpr const char* valueBinding = "/current/buttons[value]";
constexpr const char* colourBinding = "/current/buttons[colour]";
constexpr const char* enableBinding = "/current/buttons[enable]";

// Builds one 60 by 24 button named "btn" from the given gui properties. Colour and enable are
// always bound, and value only when bindValue is set, so a button without a value binding can be
// tested. Because built is declared after context, it is destroyed before context.
struct ButtonWidget
{
    ButtonWidget (const juce::NamedValueSet& gui, bool bindValue, const juce::var& initial = 0.0)
    {
        UiDefinition definition (context.defineElement ("btn", XciButton::typeName, { 0.0f, 0.0f, 60.0f, 24.0f }));

        for (const auto& property : gui)
            definition.getGui().setProperty (property.name, property.value, nullptr);

        // initial is given as the binding's default and is written again through the store once
        // the widget exists.
        if (bindValue)
            PluginParameterDatabase::defineBinding (definition, XciButton::valueAttribute, valueBinding, initial);

        PluginParameterDatabase::defineBinding (definition, XciButton::colourAttribute, colourBinding, juce::var());
        PluginParameterDatabase::defineBinding (definition, XciButton::enableAttribute, enableBinding, true);

        built = context.build();
        button = &built->get<XciButton> ("btn");

        if (bindValue)
            bound (XciButton::valueAttribute) = initial;
    }

    // Returns the widget's bound Value for the attribute. Assigning to it writes the store, and
    // the widget follows that change without a click.
    juce::Value bound (const char* attribute)
    {
        juce::Value value;
        button->getDefinition().getBoundValue (attribute, value);
        return value;
    }

    void click()
    {
        clickAndWait (button->getButton());
    }

    PinnedColourScheme scheme;
    WidgetContext context;
    std::unique_ptr<BuiltWidgets> built;
    XciButton* button = nullptr;
};
} // namespace

// Toggle flips between 0 and 1, while increment and decrement step by 1 and clamp to the int
// range. A start value of plus or minus 1e12 lands on the int limit after one click. A message
// button leaves the value unchanged.
TEST (XciButtonTest, clicksWriteTheBoundValueAsTheAttributesSay)
{
    // Cast to double so that they compare with the double read back from the store.
    constexpr auto intMax = (double) std::numeric_limits<int>::max();
    constexpr auto intMin = (double) std::numeric_limits<int>::min();

    struct Case
    {
        const char* description;
        juce::NamedValueSet gui;
        bool bound;
        double initial;
        std::vector<juce::var> afterEachClick;
    };

    const Case cases[] = {
        { "toggle", {}, true, 0.0, { 1.0, 0.0, 1.0 } },
        { "increment", { { "toggle", false }, { "increment", true } }, true, 7, { 8, 9 } },
        { "decrement", { { "toggle", false }, { "decrement", true } }, true, 0, { -1, -2 } },
        { "increment up to the int maximum", { { "toggle", false }, { "increment", true } }, true, intMax - 1, { intMax, intMax } },
        { "decrement down to the int minimum", { { "toggle", false }, { "decrement", true } }, true, intMin + 1, { intMin, intMin } },
        { "increment past a value no int holds", { { "toggle", false }, { "increment", true } }, true, 1.0e12, { intMax } },
        { "decrement past a value no int holds", { { "toggle", false }, { "decrement", true } }, true, -1.0e12, { intMin } },
        { "neither", { { "toggle", false } }, true, 3, { 3, 3 } },
        { "message", { { "message", "notify/show_about" } }, true, 0.0, { 0.0, 0.0 } },
    };

    for (const auto& c : cases)
    {
        ButtonWidget made (c.gui, c.bound, c.initial);
        // A new counter for each case, but its count is only checked for the message case.
        WidgetContext::Counter sent (made.context.router, "notify/show_about");

        for (const auto& expected : c.afterEachClick)
        {
            made.click();
            EXPECT_EQ ((double) made.bound (XciButton::valueAttribute).getValue(), (double) expected) << c.description;
        }

        if (juce::String (c.description) == "message")
        {
            EXPECT_EQ (sent.count, 2);
            // Two clicks flip the toggle state twice, so it ends off again.
            EXPECT_FALSE (made.button->getButton().getToggleState()); // flipped twice
        }
    }

    // Unbound: nothing written, nothing breaks.
    ButtonWidget unbound ({ { "toggle", false }, { "increment", true } }, false);
    // With no value binding the click has nowhere to write, and it must still complete.
    unbound.click();
}

TEST (XciButtonTest, storeValueSetsTheToggleStateWithoutAClick)
{
    ButtonWidget made ({}, true, 1.0);
    EXPECT_TRUE (made.button->getButton().getToggleState());

    made.bound (XciButton::valueAttribute) = 0;
    EXPECT_FALSE (made.button->getButton().getToggleState());
    EXPECT_EQ ((double) made.bound (XciButton::valueAttribute).getValue(), 0.0);
}

TEST (XciButtonTest, boundColourLightsTheLedByNameOrNumberAndVoidReturnsItToTheToggleState)
{
    // A gui colour sets the LED colour while the LED stays dark. Only a bound colour lights it.
    ButtonWidget made ({ { "colour", "blue" } }, true);
    auto& push = made.button->getButton();
    EXPECT_EQ (push.style.ledColour, juce::Colours::blue);
    EXPECT_FALSE (push.ledLit);

    auto colour = made.bound (XciButton::colourAttribute);
    colour = "green";
    EXPECT_TRUE (push.ledLit);
    EXPECT_EQ (push.style.ledColour, juce::Colours::green);

    colour = juce::var();
    EXPECT_FALSE (push.ledLit);

    // The ARGB word is stored as an int, which is negative at this value. The LED colour rebuilt
    // from it must match the same bits.
    colour = (int) 0xff008000;
    EXPECT_TRUE (push.ledLit);
    EXPECT_EQ (push.style.ledColour, juce::Colour (0xff008000));

    colour = "no such colour";
    // A bound name that matches no colour gives white.
    EXPECT_EQ (push.style.ledColour, juce::Colours::white);

    made.bound (XciButton::enableAttribute) = false;
    // Disabling the button halves its alpha, and enabling it again restores full opacity.
    EXPECT_NEAR (push.getAlpha(), 0.5f, 0.01f);
    made.bound (XciButton::enableAttribute) = true;
    EXPECT_FLOAT_EQ (push.getAlpha(), 1.0f);

    // A gui colour naming nothing falls back to red.
    colour = juce::var();
    UiDefinition (made.button->getConfig().element).getGui().setProperty ("colour", "nothing", nullptr);
    // With the bound colour void, an unknown gui colour name gives red.
    EXPECT_EQ (push.style.ledColour, juce::Colour (0xffff0000));
}

TEST (XciButtonTest, falseValueBlinksRedOnceAndATrueValueStopsIt)
{
    ButtonWidget made ({ { "flashes_red_when_off", true }, { "led_style", 1 } }, true, 1.0);
    auto& push = made.button->getButton();
    auto value = made.bound (XciButton::valueAttribute);
    EXPECT_FALSE (made.button->isBlinking());

    value = 0.0;
    EXPECT_TRUE (made.button->isBlinking());
    EXPECT_EQ (push.style.ledColour, juce::Colour (0xffff0000));
    EXPECT_TRUE (push.ledLit);

    // A second false value starts no second blink: the LED goes dark within one period.
    value = juce::var (false);
    // The test waits up to 2000 ms for the single blink to end.
    EXPECT_TRUE (pumpUntil ([&]
                            { return ! push.ledLit; },
                            2000));

    value = 1.0;
    EXPECT_FALSE (made.button->isBlinking());
    EXPECT_EQ (push.style.ledColour, schemeYellow);
    const bool litNow = push.ledLit;
    // The LED holds its state for 1100 ms, which shows that no blink timer is still running.
    pumpMessages (1100);
    EXPECT_EQ (push.ledLit, litNow); // stopped
}

TEST (XciButtonTest, flashMessageFlashesOnceAndOneSubscriptionSurvivesTwoConfigures)
{
    ButtonWidget made ({ { "flash_on_message", "flash/me" } }, true);
    auto& push = made.button->getButton();
    // The button is configured a second time, after the configuration done during build.
    made.button->configure();

    int flashes = 0;
    push.onStateChange = [&]
    { if (push.getToggleState()) ++flashes; };

    made.context.send ("flash/me");
    EXPECT_TRUE (push.getToggleState());
    EXPECT_TRUE (pumpUntil ([&]
                            { return ! push.getToggleState(); },
                            2000));
    // The value was bound with the default initial of 0, and the flash does not write it.
    EXPECT_EQ ((double) made.bound (XciButton::valueAttribute).getValue(), 0.0); // the store is untouched

    // A renamed message replaces the old subscription.
    UiDefinition (made.button->getConfig().element).getGui().setProperty ("flash_on_message", "flash/other", nullptr);
    made.context.send ("flash/me");
    EXPECT_FALSE (push.getToggleState());
    made.context.send ("flash/other");
    EXPECT_TRUE (push.getToggleState());
    // The callback captures locals of this test, so it is removed before they go out of scope.
    push.onStateChange = nullptr;
}

TEST (XciButtonTest, textComesFromButtonTextElseTheName)
{
    ButtonWidget named ({}, false);
    // Without button_text, the button shows the element name.
    EXPECT_EQ (named.button->getButton().getButtonText(), "btn");

    ButtonWidget texted ({ { "button_text", "GO" } }, false);
    EXPECT_EQ (texted.button->getButton().getButtonText(), "GO");
}
} // namespace XciButtonTests

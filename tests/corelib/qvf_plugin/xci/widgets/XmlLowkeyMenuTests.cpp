// The drop-down label menu: option list from the definition, the text shown for store values,
// choices written through the chosen-id function, a repeated configure, and the layout.

#include "corelib/qvf_plugin/common/EditorTestSupport.h"

#include "qvf_plugin/store/PluginParameterDatabase.h"
#include "qvf_plugin/xci/widgets/XmlLowkeyMenu.h"

#include <gtest/gtest.h>

using ::qvf::qvf::XmlLowkeyMenu;
// The names of this file live in a namespace of its own, so that the using-directive reaches no
// other source compiled in the same batch.
namespace XmlLowkeyMenuTests
{
using namespace qvf;
using namespace ::qvf::test;

namespace
{
constexpr const char* valueBinding = "/current/menus[mode]";

struct MenuWidget
{
    MenuWidget (bool displayValue, bool bind = true, const juce::var& stored = juce::var())
    {
        UiDefinition definition (context.defineElement ("Mode", XmlLowkeyMenu::typeName));
        definition.getGui().setProperty ("x", 0.0, nullptr);
        definition.getGui().setProperty (XmlLowkeyMenu::displayValueAttribute, displayValue, nullptr);

        juce::ValueTree options (XmlLowkeyMenu::optionsType);
        const std::pair<const char*, juce::var> entries[] = { { "Low", 1 }, { "Mid", 2 }, { "High", 3 }, { "Twin", 2 } };

        for (const auto& [text, value] : entries)
            options.appendChild (juce::ValueTree ("item").setProperty ("option", text, nullptr).setProperty ("value", value, nullptr), nullptr);

        definition.getGui().appendChild (options, nullptr);

        if (bind)
            PluginParameterDatabase::defineBinding (definition, XmlLowkeyMenu::valueAttribute, valueBinding, juce::var());

        if (bind)
            bound (definition) = stored;

        built = context.build();
        menu = &built->get<XmlLowkeyMenu> ("Mode");
    }

    static juce::Value bound (UiDefinition& definition)
    {
        juce::Value value;
        definition.getBoundValue (XmlLowkeyMenu::valueAttribute, value);
        return value;
    }

    juce::Value bound() { return bound (menu->getDefinition()); }

    juce::String shown() { return menu->getButton().getButtonText(); }

    WidgetContext context;
    std::unique_ptr<BuiltWidgets> built;
    XmlLowkeyMenu* menu = nullptr;
};
} // namespace

TEST (XmlLowkeyMenuTest, showsTheMatchingOptionOnlyWithDisplayValueAndTheLaterOfEqualValues)
{
    struct Case
    {
        bool display;
        juce::var stored;
        const char* expected;
    };
    const Case cases[] = {
        { true, 1, "Low" },
        { true, 2, "Twin" },             // the later of two equal values
        { true, juce::var(), "None" },   // void
        { true, "", "None" },            // empty text
        { true, 9, "LowKeyMenuButton" }, // no match
        { false, 1, "LowKeyMenuButton" },
    };

    for (const auto& c : cases)
    {
        MenuWidget made (c.display, true, c.stored);
        EXPECT_EQ (made.shown(), c.expected) << c.stored.toString() << " display " << (int) c.display;
    }

    MenuWidget made (true, true, 1);
    made.bound() = 3;
    EXPECT_EQ (made.shown(), "High");
    EXPECT_EQ (made.menu->getLabel().getText(), "Mode");
}

TEST (XmlLowkeyMenuTest, aChosenIdWritesItsValueAndShowsItsNameWhateverDisplayValueSays)
{
    MenuWidget made (false, true, 1);

    made.menu->onMenuResult (3);
    EXPECT_EQ (made.bound().getValue(), juce::var (3));
    EXPECT_EQ (made.shown(), "High");

    made.menu->onMenuResult (2); // the earlier of the equal values, picked from the menu
    EXPECT_EQ (made.bound().getValue(), juce::var (2));
    EXPECT_EQ (made.shown(), "Mid");

    made.menu->onMenuResult (0); // dismissed
    EXPECT_EQ (made.bound().getValue(), juce::var (2));
    EXPECT_EQ (made.shown(), "Mid");

    made.menu->onMenuResult (99); // beyond the options: a void value and an empty text
    EXPECT_TRUE (made.bound().getValue().isVoid());
    EXPECT_EQ (made.shown(), "");

    MenuWidget unbound (true, false);
    unbound.menu->onMenuResult (1);
    EXPECT_EQ (unbound.shown(), "Low");
}

TEST (XmlLowkeyMenuTest, aSecondConfigureKeepsOneCopyOfEachOption)
{
    MenuWidget made (true, true, 2);
    made.menu->configure();
    made.menu->configure();

    EXPECT_EQ (made.menu->getNames(), juce::StringArray ({ "None", "Low", "Mid", "High", "Twin" }));
    EXPECT_EQ (made.menu->getValues().size(), 5);
    EXPECT_EQ (made.menu->getMenu().getNumItems(), 4);
}

TEST (XmlLowkeyMenuTest, labelTakesTheBottomSixteenPixels)
{
    MenuWidget made (true);
    made.menu->setSize (80, 40);
    EXPECT_EQ (made.menu->getLabel().getBounds(), juce::Rectangle<int> (0, 24, 80, 16));
    EXPECT_EQ (made.menu->getButton().getBounds(), juce::Rectangle<int> (0, 0, 80, 24));

    made.menu->setSize (80, 10);
    EXPECT_EQ (made.menu->getLabel().getBounds(), juce::Rectangle<int> (0, -6, 80, 16));
    EXPECT_EQ (made.menu->getButton().getHeight(), 0);
}
} // namespace XmlLowkeyMenuTests

// Every registered widget type, the framework's and the product's, built through the registry and
// the tree builder, then drawn at the extremes of size: nothing a control draws may reach past
// its memory however small or large it is made (run it under AddressSanitizer).
#include "panowrangler/plugin/PanoWranglerWidgetTypes.h"

#include "corelib/qvf_plugin/common/BuiltWidgets.h"
#include "qvf_plugin/xci/builder/XmlComponentRegistry.h"

#include "panowrangler/plugin/ProductEditorHome.h"
#include "panowrangler/plugin/ProductWidgetContext.h"
#include "support/ComponentSnapshot.h"
#include "support/PendingErrors.h"

#include <gtest/gtest.h>

namespace
{
/** One widget to build: a registered type, with gui settings that pick a variant of it. */
struct SizedWidget
{
    juce::String type;
    juce::NamedValueSet gui;
};

/** Every registered type once, and the XML slider in each of its styles. */
std::vector<SizedWidget> everyWidgetVariant()
{
    std::vector<SizedWidget> widgets;

    for (const auto& row : qvf::getFrameworkXmlComponentTypes())
        widgets.push_back ({ row.typeName, {} });

    for (const auto& row : getPanoWranglerWidgetTypes())
        widgets.push_back ({ row.typeName, {} });

    for (const char* style : { "fader", "compact" })
        widgets.push_back ({ "slider", { { "style", style } } });

    return widgets;
}

const juce::Point<int> sizesToDraw[] = {
    { 0, 0 },
    { 1, 1 },
    { 2, 2 },
    { 1, 2000 },
    { 2000, 1 },
    { 40, 16 },
    { 40, 17 },
    { 2000, 2000 },
};

TEST (EveryWidgetTypeAtEverySizeTest, everyControlDrawsAtEverySizeFromNothingTo2000Square)
{
    registerPanoWranglerWidgetTypes();

    qvf::test::ProductEditorHome home;
    PanowranglerAudioProcessor processor;
    qvf::test::ProductWidgetContext context (processor);

    const auto widgets = everyWidgetVariant();
    auto top = processor.store.getDefinitionTree();
    top.removeAllChildren (nullptr);

    for (size_t i = 0; i < widgets.size(); ++i)
    {
        qvf::UiDefinition element (top, "W" + juce::String ((int) i), widgets[i].type, 0.0f, 0.0f, 100.0f, 100.0f);

        for (const auto& setting : widgets[i].gui)
            element.getGui().setProperty (setting.name, setting.value, nullptr);
    }

    processor.store.setDefaultAttributeValues (top);

    auto built = std::make_unique<qvf::test::BuiltWidgets> (processor.store, context.config, juce::Rectangle<int> (2000, 2000));
    qvf::test::takePendingErrors(); // elements without bindings are refused and logged: not the point here

    for (size_t i = 0; i < widgets.size(); ++i)
    {
        const auto path = "W" + juce::String ((int) i);
        const auto description = widgets[i].type + (widgets[i].gui.isEmpty() ? "" : " " + widgets[i].gui.getValueAt (0).toString());
        SCOPED_TRACE (description.toStdString());

        auto* found = built->find (path);
        ASSERT_NE (found, nullptr) << "not built";
        auto* component = found->getComponent();
        ASSERT_NE (component, nullptr);

        for (const auto size : sizesToDraw)
        {
            SCOPED_TRACE (juce::String (size.x) + " x " + juce::String (size.y));
            component->setBounds (0, 0, size.x, size.y);
            const auto image = qvf::test::renderComponent (*component);

            if (size.x > 0 && size.y > 0)
            {
                EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (size.x, size.y));
            }
        }
    }

    built.reset();
}
} // namespace

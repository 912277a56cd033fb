// Every registered widget type, the framework's and the product's, built through the registry and
// the tree builder with every attribute name any widget binds bound to a store value of its own,
// configured twice, deleted while the store and its definition live on, and then every bound
// value written: no store callback may reach a widget, or a control inside one, that is gone (run
// it under AddressSanitizer).
#include "panowrangler/plugin/PanoWranglerWidgetTypes.h"

#include "corelib/qvf_plugin/common/BuiltWidgets.h"
#include "qvf_plugin/store/DefinitionIds.h"
#include "qvf_plugin/xci/builder/XmlComponentRegistry.h"
#include "qvf_plugin/xci/displays/XmlStereoVisualiser.h"
#include "qvf_plugin/xci/widgets/XciFileBrowser.h"
#include "qvf_plugin/xci/widgets/XmlMasterPanel.h"
#include "qvf_plugin/xci/widgets/XmlPanel.h"
#include "qvf_plugin/xci/widgets/XmlSliderQV.h"

#include "panowrangler/plugin/ProductEditorHome.h"
#include "panowrangler/plugin/ProductWidgetContext.h"
#include "support/PendingErrors.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
/** Every attribute name the built-in definition binds, and those the framework's widgets bind
    that it does not use. */
std::set<juce::String> everyBoundAttributeName (const juce::ValueTree& tree)
{
    std::set<juce::String> names;

    std::function<void (const juce::ValueTree&)> collect = [&] (const juce::ValueTree& node)
    {
        if (node.hasType (qvf::DefinitionIds::attributes))
            for (const auto& attribute : node)
                if (attribute.hasProperty (qvf::DefinitionIds::binding))
                    names.insert (attribute.getType().toString());

        for (const auto& child : node)
            collect (child);
    };

    collect (tree);

    using Slider = qvf::qvf::XmlSliderQV;
    using StereoVisualiser = qvf::qvf::XmlStereoVisualiser;
    names.insert ({ Slider::valueAttribute, Slider::colourAttribute, Slider::enableAttribute,
                    qvf::qvf::XmlMasterPanel::currentTabAttribute, qvf::qvf::XmlPanel::panelEnabledAttribute,
                    qvf::qvf::XciFileBrowser::onAttribute,
                    StereoVisualiser::delayAttribute, StereoVisualiser::delayEnabledAttribute,
                    StereoVisualiser::widthAttribute, StereoVisualiser::widthEnabledAttribute });

    for (int channel = 0; channel < Slider::numModulationChannels; ++channel)
        names.insert ({ Slider::modSourceParamId (channel), Slider::modAmountParamId (channel), Slider::modDestinationParamId (channel) });

    return names;
}

juce::StringArray everyWidgetTypeName()
{
    juce::StringArray types;

    for (const auto& row : qvf::getFrameworkXmlComponentTypes())
        types.add (row.typeName);

    for (const auto& row : getPanoWranglerWidgetTypes())
        types.add (row.typeName);

    return types;
}

/** Writes each bound value of every element in turn: numbers, a text and a number again, so that
    every callback runs with a change. */
void writeEveryBoundValue (const std::vector<juce::ValueTree>& elements, const std::set<juce::String>& names)
{
    for (const auto& element : elements)
    {
        qvf::UiDefinition view (element);

        for (const auto& name : names)
            for (const auto& value : { juce::var (0.25), juce::var (1.0), juce::var ("LFO1"), juce::var (0.0) })
                view.setBoundValue (name, value);
    }
}
} // namespace

TEST (EveryWidgetTypeOutlivedByItsStoreTest, aDeletedWidgetHearsNoWriteOfTheValuesItBound)
{
    registerPanoWranglerWidgetTypes();

    qvf::test::ProductEditorHome home;
    PanowranglerAudioProcessor processor;
    qvf::test::ProductWidgetContext context (processor);

    auto top = processor.store.getDefinitionTree();
    const auto names = everyBoundAttributeName (top);
    const auto types = everyWidgetTypeName();
    top.removeAllChildren (nullptr);

    std::vector<juce::ValueTree> elements;

    for (int i = 0; i < types.size(); ++i)
    {
        const auto path = "W" + juce::String (i);
        qvf::UiDefinition element (top, path, types[i], 0.0f, 0.0f, 100.0f, 100.0f);

        for (const auto& name : names)
            element.getAttributes().getOrCreateChildWithName (name, nullptr).setProperty (qvf::DefinitionIds::binding, "/current/boundByEveryWidget/" + path + "[" + name + "]", nullptr);

        elements.push_back (element.getElement());
    }

    processor.store.setDefaultAttributeValues (top);

    auto widgets = std::make_unique<qvf::test::BuiltWidgets> (processor.store, context.config, juce::Rectangle<int> (1000, 1000));
    qvf::test::takePendingErrors();

    std::set<juce::String> built;

    for (auto* widget : widgets->getComponents())
        built.insert (widget->getConfig().path);

    for (int i = 0; i < types.size(); ++i)
        EXPECT_EQ (built.count ("W" + juce::String (i)), 1u) << types[i] << " not built";

    // A second configure replaces what the first set up: the widgets then still follow the store.
    for (auto* widget : widgets->getComponents())
        widget->configure();

    writeEveryBoundValue (elements, names);

    widgets.reset();
    writeEveryBoundValue (elements, names);
    qvf::test::takePendingErrors();

    EXPECT_TRUE (processor.store.getDefinitionTree().isValid());
}

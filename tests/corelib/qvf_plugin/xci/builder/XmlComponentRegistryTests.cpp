// The widget registry: the product's table handed over late still registers, once per hand-over,
// and the framework's table runs after it.
#include "RecordingWidget.h"

#include "qvf_plugin/xci/builder/XmlComponentRegistry.h"
#include "qvf_plugin/xci/designer/ComponentPropertiesWindow.h"

#include <gtest/gtest.h>

namespace
{
using FactoryFunction = qvf::XmlComponentInterface* (*) (qvf::ObjConfig&);

int productTableRuns = 0;

qvf::XmlComponentInterface* productFactory (qvf::ObjConfig&)
{
    return nullptr;
}

/** A product type of its own, and one that takes the first framework type's name. */
qvf::XmlComponentTypeTable testProductTable()
{
    ++productTableRuns;
    qvf::XmlComponentTypeTable table { { "test_product_widget", productFactory } };
    const auto framework = qvf::getFrameworkXmlComponentTypes();

    if (! framework.empty())
        table.push_back ({ framework.front().typeName, productFactory });

    return table;
}
} // namespace

TEST (XmlComponentRegistryTest, aProductTableHandedOverAfterFirstUseRegistersAtOnceAndOnlyOnce)
{
    qvf::ensureXmlComponentTypesRegistered();
    ASSERT_FALSE (qvf::findXmlComponentFactory ("test_product_widget"));

    const auto runsBefore = productTableRuns;
    qvf::setProductXmlComponentTypes (testProductTable);
    EXPECT_EQ (productTableRuns, runsBefore + 1);
    EXPECT_TRUE (qvf::findXmlComponentFactory ("test_product_widget"));

    qvf::setProductXmlComponentTypes (testProductTable);
    EXPECT_EQ (productTableRuns, runsBefore + 1);

    // The framework's registration of a name comes after the product's and wins.
    const auto framework = qvf::getFrameworkXmlComponentTypes();

    if (! framework.empty())
    {
        const auto found = qvf::findXmlComponentFactory (framework.front().typeName);
        ASSERT_TRUE (found);
        const auto* target = found.target<FactoryFunction>();
        EXPECT_TRUE (target == nullptr || *target != productFactory);
    }
}

TEST (XmlComponentRegistryTest, everyFrameworkRowIsRegisteredUnderItsName)
{
    for (const auto& row : qvf::getFrameworkXmlComponentTypes())
    {
        EXPECT_TRUE (row.factory) << row.typeName;
        EXPECT_TRUE (qvf::findXmlComponentFactory (row.typeName)) << row.typeName;
    }
}

TEST (XmlComponentRegistryTest, makeXmlComponentBuildsTheWidgetFromItsContext)
{
    juce::ValueTree definition ("definition");
    qvf::ObjConfig config;
    config.element = qvf::UiDefinition (definition, "made", "test_made").getElement();
    config.path = "made";

    struct Made : public juce::Component, public qvf::XmlComponentInterface
    {
        using XmlComponentInterface::XmlComponentInterface;
        juce::Component* getComponent() override { return this; }
        void configure() override {}
    };

    std::unique_ptr<qvf::XmlComponentInterface> widget (qvf::makeXmlComponent<Made> (config));
    EXPECT_EQ (widget->getConfig().path, "made");
    EXPECT_EQ (widget->getDefinition().getElement(), config.element);
}

// A window left on the desktop when the host unloads the bundle takes the host down: the
// "Properties" window is among the objects deleted at library shutdown.
static_assert (std::is_base_of_v<juce::DeletedAtShutdown, qvf::ComponentPropertiesWindow>);

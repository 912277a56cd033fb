// The widget registry: the product's table handed over late still registers, once per hand-over,
// and the framework's table runs after it.
#include "RecordingWidget.h"

#include "qvf_plugin/xci/builder/XmlComponentRegistry.h"
#include "qvf_plugin/xci/designer/ComponentPropertiesWindow.h"

#include "support/SelfChildProcess.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
using FactoryFunction = qvf::XmlComponentInterface* (*) (qvf::ObjConfig&);
using qvf::test::SelfChildProcess;

constexpr const char* lateProductTableEntryName = "xmlComponentRegistryLateProductTable";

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

/** The child: the registry is the process's, and a product table, once handed over, stays. So
    the hand-over after first use is tried in a process of its own, where the registry is fresh;
    it prints what it finds, one line each. */
int handOverAfterFirstUse (const juce::StringArray&)
{
    const auto print = [] (const char* what, bool found)
    { std::printf ("%s: %s\n", what, found ? "yes" : "no"); };

    qvf::ensureXmlComponentTypesRegistered();
    print ("registered before the hand-over", (bool) qvf::findXmlComponentFactory ("test_product_widget"));

    qvf::setProductXmlComponentTypes (testProductTable);
    print ("table run once at the hand-over", productTableRuns == 1);
    print ("registered after the hand-over", (bool) qvf::findXmlComponentFactory ("test_product_widget"));

    qvf::setProductXmlComponentTypes (testProductTable);
    print ("table run again at a second hand-over", productTableRuns > 1);

    // The framework's registration of a name comes after the product's and wins.
    const auto framework = qvf::getFrameworkXmlComponentTypes();
    const auto found = framework.empty() ? qvf::XmlComponentFactory {} : qvf::findXmlComponentFactory (framework.front().typeName);
    const auto* target = found ? found.target<FactoryFunction>() : nullptr;
    print ("the framework's first name builds the framework's widget", found && (target == nullptr || *target != productFactory));
    return 0;
}

const SelfChildProcess::Entry lateProductTableEntry (lateProductTableEntryName, handOverAfterFirstUse);
} // namespace

TEST (XmlComponentRegistryTest, aProductTableHandedOverAfterFirstUseRegistersAtOnceAndOnlyOnce)
{
    ASSERT_FALSE (qvf::getFrameworkXmlComponentTypes().empty());

    // Generous: the child only starts and registers.
    const auto outcome = SelfChildProcess::run (lateProductTableEntryName, {}, 60000);

    EXPECT_TRUE (outcome.isCleanExit()) << outcome.describe();
    EXPECT_TRUE (outcome.output.contains ("registered before the hand-over: no\n"
                                          "table run once at the hand-over: yes\n"
                                          "registered after the hand-over: yes\n"
                                          "table run again at a second hand-over: no\n"
                                          "the framework's first name builds the framework's widget: yes\n"))
        << outcome.output;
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

#include "qvf_plugin/xci/builder/XmlComponentRegistry.h"

#include <map>
#include <mutex>

namespace qvf
{
namespace
{
using ProductTableFunction = XmlComponentTypeTable (*)();

struct WidgetTypeRegistry
{
    std::map<juce::String, XmlComponentFactory> factories;
    ProductTableFunction productTable = nullptr;
    std::once_flag tablesRun;
    bool tablesHaveRun = false;
};

// Created on first use and destroyed with the library's statics. It must not be leaked on
// purpose: a host unloads the bundle (dlclose), and whatever only the bundle's statics pointed to
// would stay behind in the host for good. Nothing builds widgets while statics are destroyed.
WidgetTypeRegistry& getWidgetTypeRegistry()
{
    static WidgetTypeRegistry registry;
    return registry;
}

void store (WidgetTypeRegistry& registry, const juce::String& typeName, XmlComponentFactory factory)
{
    jassert (factory != nullptr); // a registered name always builds something
    registry.factories[typeName] = std::move (factory);
}

void runTable (WidgetTypeRegistry& registry, const XmlComponentTypeTable& table)
{
    for (const auto& row : table)
        store (registry, row.typeName, row.factory);
}

void runTables (WidgetTypeRegistry& registry)
{
    if (registry.productTable != nullptr)
        runTable (registry, registry.productTable());

    runTable (registry, getFrameworkXmlComponentTypes());
    registry.tablesHaveRun = true;
}
} // namespace

void ensureXmlComponentTypesRegistered()
{
    auto& registry = getWidgetTypeRegistry();
    std::call_once (registry.tablesRun, [&registry]
                    { runTables (registry); });
}

void registerXmlComponentType (const juce::String& typeName, XmlComponentFactory factory)
{
    ensureXmlComponentTypesRegistered();
    store (getWidgetTypeRegistry(), typeName, std::move (factory));
}

XmlComponentFactory findXmlComponentFactory (const juce::String& typeName)
{
    ensureXmlComponentTypesRegistered();
    const auto& factories = getWidgetTypeRegistry().factories;
    const auto found = factories.find (typeName);
    return found != factories.end() ? found->second : XmlComponentFactory {};
}

void setProductXmlComponentTypes (ProductTableFunction productTable)
{
    auto& registry = getWidgetTypeRegistry();

    if (registry.productTable == productTable)
        return;

    registry.productTable = productTable;

    // Handed over after the first use: run it now, and the framework's after it again so that a
    // framework name still wins.
    if (registry.tablesHaveRun)
        runTables (registry);
}
} // namespace qvf

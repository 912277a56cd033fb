#include "qvf_plugin/xci/builder/XmlComponentRegistry.h"

#include "qvf_plugin/xci/builder/FrameworkXmlComponentTypes.h"

#include <map>
#include <mutex>

namespace qvf
{
namespace
{
using ProductTable = XmlComponentTypeTable (*)();

struct Registry
{
    std::map<juce::String, XmlComponentFactory> factories;
    ProductTable productTable = nullptr;
    std::once_flag tablesRun;
    bool tablesHaveRun = false;
};

// Created on first use and destroyed with the library's statics. It must not be leaked on
// purpose: a host unloads the bundle (dlclose), and whatever only the bundle's statics pointed to
// would stay behind in the host for good. Nothing builds widgets while statics are destroyed.
Registry& getRegistry()
{
    static Registry registry;
    return registry;
}

void store (Registry& registry, const juce::String& typeName, XmlComponentFactory factory)
{
    jassert (factory != nullptr); // a registered name always builds something
    registry.factories[typeName] = std::move (factory);
}

void runTable (Registry& registry, const XmlComponentTypeTable& table)
{
    for (const auto& row : table)
        store (registry, row.typeName, row.factory);
}

void runTables (Registry& registry)
{
    if (registry.productTable != nullptr)
        runTable (registry, registry.productTable());

    runTable (registry, getFrameworkXmlComponentTypes());
    registry.tablesHaveRun = true;
}
} // namespace

void ensureXmlComponentTypesRegistered()
{
    auto& registry = getRegistry();
    std::call_once (registry.tablesRun, [&registry]
                    { runTables (registry); });
}

void registerXmlComponentType (const juce::String& typeName, XmlComponentFactory factory)
{
    ensureXmlComponentTypesRegistered();
    store (getRegistry(), typeName, std::move (factory));
}

XmlComponentFactory findXmlComponentFactory (const juce::String& typeName)
{
    ensureXmlComponentTypesRegistered();
    const auto& factories = getRegistry().factories;
    const auto found = factories.find (typeName);
    return found != factories.end() ? found->second : XmlComponentFactory {};
}

void setProductXmlComponentTypes (ProductTable productTable)
{
    auto& registry = getRegistry();

    if (registry.productTable == productTable)
        return;

    registry.productTable = productTable;

    // Handed over after the first use: run it now, and the framework's after it again so that a
    // framework name still wins.
    if (registry.tablesHaveRun)
        runTables (registry);
}
} // namespace qvf

#include "qvf_core/SerializableFactory.h"

#include "qvf_core/AudioSampleFile.h"

#include <map>

namespace qvf
{
namespace
{
struct Registry
{
    juce::CriticalSection lock;
    std::map<juce::String, SerializableFactory::Registration> types;
};

// Outlives every factory instance and is kept until the process exits. The core's own types are
// entered before anyone can look a type up, so no reader depends on static initialisation order.
Registry& getRegistry()
{
    static Registry registry;
    [[maybe_unused]] static const bool coreTypesRegistered = []
    {
        registry.types[AudioSampleFile::serializedTypeName] = { AudioSampleFile::createFromTree, AudioSampleFile::serializedVersion };
        return true;
    }();

    return registry;
}
} // namespace

JUCE_IMPLEMENT_SINGLETON (SerializableFactory)

SerializableFactory::~SerializableFactory()
{
    clearSingletonInstance();
}

void SerializableFactory::registerType (const juce::String& typeName, Creator creator, int latestVersion)
{
    jassert (creator == nullptr || latestVersion >= 1); // versions count from 1
    auto& registry = getRegistry();
    const juce::ScopedLock sl (registry.lock);
    registry.types[typeName] = { std::move (creator), latestVersion };
}

SerializableFactory::Registration SerializableFactory::find (const juce::String& typeName) const
{
    auto& registry = getRegistry();
    const juce::ScopedLock sl (registry.lock);
    const auto found = registry.types.find (typeName);
    return found != registry.types.end() ? found->second : Registration();
}
} // namespace qvf

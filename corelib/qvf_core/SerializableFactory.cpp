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
    std::map<juce::String, SerializableFactory::Creator> creators;
};

// Outlives every factory instance and is kept until the process exits. The core's own types are
// entered before anyone can look a type up, so no reader depends on static initialisation order.
Registry& getRegistry()
{
    static Registry registry;
    [[maybe_unused]] static const bool coreTypesRegistered = []
    {
        registry.creators[AudioSampleFile::serializedTypeName] = AudioSampleFile::createFromTree;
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

void SerializableFactory::registerType (const juce::String& typeName, Creator creator)
{
    auto& registry = getRegistry();
    const juce::ScopedLock sl (registry.lock);
    registry.creators[typeName] = std::move (creator);
}

SerializableFactory::Creator SerializableFactory::findCreator (const juce::String& typeName) const
{
    auto& registry = getRegistry();
    const juce::ScopedLock sl (registry.lock);
    const auto found = registry.creators.find (typeName);
    return found != registry.creators.end() ? found->second : Creator();
}
} // namespace qvf

#include "qvf_plugin/store/GlobalConfigList.h"

namespace qvf
{
void GlobalConfigList::add (GlobalConfig* config)
{
    JUCE_ASSERT_MESSAGE_THREAD
    jassert (config != nullptr); // a settings object, not its absence, is registered
    configs.add (config);
}

void GlobalConfigList::remove (GlobalConfig* config)
{
    JUCE_ASSERT_MESSAGE_THREAD
    configs.removeFirstMatchingValue (config);
}

juce::var GlobalConfigList::getSetting (const juce::Identifier& name) const
{
    if (auto* first = getFirst())
        return first->getConfigTree()[name];

    return {};
}

GlobalConfigList::ScopedEntry::ScopedEntry (GlobalConfig& configToList)
    : config (configToList)
{
    list->add (&config);
}

GlobalConfigList::ScopedEntry::~ScopedEntry()
{
    list->remove (&config);
}
} // namespace qvf

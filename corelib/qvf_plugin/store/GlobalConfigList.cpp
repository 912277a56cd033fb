#include "qvf_plugin/store/GlobalConfigList.h"

#include "qvf_core/CrashSubmitter.h"

namespace qvf
{
namespace
{
/** The crash submitter sits below the settings layer; it reads its endpoint through this. */
juce::String readCrashReportEndpoint()
{
    const juce::SharedResourcePointer<GlobalConfigList> settings;
    return settings->getSetting (CrashSubmitter::endpointSettingName).toString();
}
} // namespace

GlobalConfigList::GlobalConfigList()
{
    CrashSubmitter::setEndpointReader (readCrashReportEndpoint);
}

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

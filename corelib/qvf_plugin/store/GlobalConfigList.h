#pragma once

#include "qvf_plugin/store/GlobalConfig.h"

namespace qvf
{
/** The process-wide list of live settings objects, one per store, in registration order. Code
    without a store of its own reads settings from the first entry.

    Reach it through juce::SharedResourcePointer<GlobalConfigList>: created with the first
    reference, deleted with the last. Entries are added, removed and read on the message thread.
*/
class GlobalConfigList
{
public:
    /** Also hands the crash submitter its endpoint setting, read from the first entry. */
    GlobalConfigList();

    void add (GlobalConfig* config);
    void remove (GlobalConfig* config);

    int size() const noexcept { return configs.size(); }

    /** The first registered settings object, or null when there is none. */
    GlobalConfig* getFirst() const noexcept { return configs.getFirst(); }

    /** The named setting of the first entry; void when the list is empty or the property is
        missing. */
    juce::var getSetting (const juce::Identifier& name) const;

    /** A store's entry: holds a reference on the list and keeps the settings object in it for
        its lifetime. Message thread. */
    class ScopedEntry
    {
    public:
        explicit ScopedEntry (GlobalConfig& config);
        ~ScopedEntry();

    private:
        juce::SharedResourcePointer<GlobalConfigList> list;
        GlobalConfig& config;

        JUCE_DECLARE_NON_COPYABLE (ScopedEntry)
    };

private:
    juce::Array<GlobalConfig*> configs;

    JUCE_DECLARE_NON_COPYABLE (GlobalConfigList)
};
} // namespace qvf

#pragma once

#include "qvf_plugin/presets/ConfigMetadata.h"
#include "qvf_plugin/store/ValueTreeActions.h"

#include <functional>

namespace qvf
{
/** Watches a target's part of the store and calls onChange on every change below it (a preset
    load or save, a rename, any value change), so that a shown preset name can follow the live
    state. Watches only a node that exists when the watcher is made; otherwise onChange never runs.

    Owned by a widget, which destroys it in its own destructor. Message thread only.
*/
class ConfigMetadataLive
{
public:
    ConfigMetadataLive (const ValueTreeLocation& location, int metadataTag);

    /** The metadata of the watched node; it refers to the live node. */
    ConfigMetadata getMetadata() const;

    /** Set by the owner; empty at first. */
    std::function<void()> onChange;

private:
    ValueTreeActions watchers;
    const ValueTreeActions::ActionAnyItem* watcher = nullptr; // owned by watchers; null when nothing is watched
    int metadataTag;

    JUCE_DECLARE_NON_COPYABLE (ConfigMetadataLive)
};
} // namespace qvf

#include "qvf_plugin/presets/ConfigMetadataLive.h"

namespace qvf
{
ConfigMetadataLive::ConfigMetadataLive (const ValueTreeLocation& location, int tag)
    : metadataTag (tag)
{
    // Only a node that is already there is watched: the watcher must not create one.
    if (! location.find().isValid())
        return;

    auto item = std::make_unique<ValueTreeActions::ActionAnyItem> (
        location, [this]
        {
        if (onChange)
            onChange(); },
        true);

    const auto* kept = item.get();

    if (watchers.add (std::move (item)))
        watcher = kept;
}

ConfigMetadata ConfigMetadataLive::getMetadata() const
{
    return ConfigMetadata (watcher != nullptr ? watcher->getFixation().getNode() : juce::ValueTree(), metadataTag);
}
} // namespace qvf

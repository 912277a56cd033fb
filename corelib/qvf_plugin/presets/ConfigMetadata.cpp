/*
 * Reads and writes a preset's name through the metadata child of a state tree, creating that child
 * when a valid tree lacks one; an invalid tree leaves an empty view whose writes do nothing.
 */
#include "qvf_plugin/presets/ConfigMetadata.h"

#include "qvf_plugin/presets/PresetFileFormat.h"

namespace qvf
{
ConfigMetadata::ConfigMetadata (juce::ValueTree tree, int tag)
    : metadataTag (tag)
{
    if (tree.isValid())
        metadata = tree.getOrCreateChildWithName (PresetFileFormat::metadataType, nullptr);
}

juce::String ConfigMetadata::getName() const
{
    const auto name = metadata.getProperty (PresetFileFormat::nameProperty).toString();
    // An invalid node or a missing property gives empty text, so the fallback keeps the name from
    // ever being empty.
    return name.isNotEmpty() ? name : juce::String (untitledName);
}

void ConfigMetadata::setName (const juce::String& name)
{
    // ValueTree::setProperty reports nothing when the value is unchanged.
    if (metadata.isValid())
        metadata.setProperty (PresetFileFormat::nameProperty, name, nullptr);
}
} // namespace qvf

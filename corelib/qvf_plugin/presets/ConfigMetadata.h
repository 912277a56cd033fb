#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace qvf
{
/** A view of a state tree's "__metadata" node, above all the preset's name. A value type: copies
    refer to the same node, so setName on a view of the live state renames the live state.

    Message thread only (it may change the store's tree).
*/
class ConfigMetadata
{
public:
    /** Finds the "__metadata" child of the tree, appending an empty one when it is missing. On an
        invalid tree the view is empty: setName does nothing and getName gives "Untitled". */
    ConfigMetadata (juce::ValueTree tree, int metadataTag);

    /** The "name" text, or "Untitled" when it is empty or missing; never empty. */
    juce::String getName() const;

    /** Sets "name"; no change is reported when it already holds that text. */
    void setName (const juce::String& name);

    const juce::ValueTree& getNode() const noexcept { return metadata; }

    /** The tag of the configuration target this view belongs to. */
    int getMetadataTag() const noexcept { return metadataTag; }

    /** Shown for a state that carries no name. */
    static constexpr const char* untitledName = "Untitled";

private:
    juce::ValueTree metadata;
    int metadataTag;
};
} // namespace qvf

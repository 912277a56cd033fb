#pragma once

#include "qvf_plugin/store/StoreIds.h"

/** Names that preset files carry. Persisted: users keep and share these files for years, so
    none of them may ever change. Names a file shares with the live state are the store's own
    (StoreIds), among them the host parameters' nodes under the root and each one's metadata. */
namespace qvf::PresetFileFormat
{
/** The root element: the store's live state. */
inline const juce::Identifier& rootType = StoreIds::current;

/** The preset's name, a child of the root that the live state keeps too. */
inline const juce::Identifier metadataType { "__metadata" };
inline const juce::Identifier& nameProperty = StoreIds::name;

/** What kind of preset a file holds; the last child of the root, in files only. */
inline const juce::Identifier identType { "__ident" };
inline const juce::Identifier typeTagProperty { "type_tag" };
inline const juce::Identifier instanceTagProperty { "instance_tag" };
inline const juce::Identifier pluginNameProperty { "plugin_name" };
} // namespace qvf::PresetFileFormat

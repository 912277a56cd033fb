#pragma once

/** Names that preset files carry. Persisted: users keep and share these files for years, so
    none of them may ever change. */
namespace qvf::PresetFileFormat
{
/** The root element: the store's live state. */
constexpr const char* rootType = "current";

/** The preset's name, a child of the root that the live state keeps too. */
constexpr const char* metadataType = "__metadata";
constexpr const char* nameProperty = "name";

/** What kind of preset a file holds; the last child of the root, in files only. */
constexpr const char* identType = "__ident";
constexpr const char* typeTagProperty = "type_tag";
constexpr const char* instanceTagProperty = "instance_tag";
constexpr const char* pluginNameProperty = "plugin_name";

/** The host parameters' nodes under the root, and each one's metadata. */
constexpr const char* paramsType = "params";
constexpr const char* parameterMetadataType = "metadata";
constexpr const char* maxProperty = "max";
constexpr const char* minProperty = "min";
constexpr const char* skewProperty = "skew";
} // namespace qvf::PresetFileFormat

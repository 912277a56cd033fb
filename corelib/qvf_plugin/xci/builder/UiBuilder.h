#pragma once

#include "qvf_plugin/xci/builder/XmlComponentInterface.h"

#include <vector>

namespace qvf
{
class Store;

/** Turns the definition tree in a store into live widgets under a parent component, and owns
    them.

    Each element is made by the factory its "type" names in the registry, then its component is
    added under the component of the enclosing element (a top-level one under the given parent,
    later siblings in front of earlier ones, hidden ones added but left hidden), configured, given
    its common attributes and its bound attributes' current values, all before its first nested
    element is made. An element whose type is missing or not registered, or whose factory or
    component gives nothing, is skipped together with its nested elements and logged (ERROR) with
    its path and type name; every other element still goes under its right parent.

    The builder does not watch the tree: elements added or removed later get or lose no widget;
    a change of an existing element's "gui" reconfigures its widget (XmlComponentInterface).

    Owned by the editor, which builds once. Widgets are deleted last made first when the builder
    goes. Message thread only.
*/
class UiBuilder
{
public:
    /** What is logged (ERROR) for a skipped element; "%s" becomes its path, type name and why. */
    static constexpr const char* skippedMessage = "Widget skipped with its nested elements: %s";

    UiBuilder() = default;

    /** Deletes the widgets, the last made first. */
    ~UiBuilder();

    /** Builds every element of the store's "definition" node under parent. config is the
        editor's base context; each widget gets a copy with its element and path set. */
    void buildOnParent (Store& store, ObjConfig config, juce::Component* parent);

    /** The widgets made, in creation order. */
    const juce::OwnedArray<XmlComponentInterface>& getComponents() const noexcept { return components; }

private:
    void enterElement (const ObjConfig& baseConfig, const juce::String& path, juce::ValueTree& element);
    void leaveElement();

    juce::OwnedArray<XmlComponentInterface> components;
    // The back is the component under which the next element goes; null while inside a skipped
    // element, so that its nested elements are skipped too and every leave still pops one entry.
    std::vector<juce::Component*> parents;

    JUCE_DECLARE_NON_COPYABLE (UiBuilder)
};
} // namespace qvf

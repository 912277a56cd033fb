#pragma once

#include "qvf_plugin/store/Store.h"
#include "qvf_plugin/xci/builder/UiBuilder.h"

#include <stdexcept>

namespace qvf::test
{
/** The widgets of a store's definition, made by the editor's own builder: each made by its type's
    factory, added under its enclosing element's component (a top-level one under a parent of
    the given bounds that this object owns, or under an outside parent such as an editor),
    configured, given its common attributes and its bound attributes' current values. Tests reach
    a widget by its path, typed as they need it.

    The owner (a test or its fixture) keeps this for as long as it uses the widgets and drops it
    before anything the widgets were handed in their context (routers, stream managers). Message
    thread. */
class BuiltWidgets
{
public:
    BuiltWidgets (Store& store, const ObjConfig& config, juce::Rectangle<int> parentBounds)
        : parent (ownParent)
    {
        ownParent.setBounds (parentBounds);
        builder.buildOnParent (store, config, &parent);
    }

    /** Builds under a parent the caller owns and keeps for longer than this object. */
    BuiltWidgets (Store& store, const ObjConfig& config, juce::Component& outsideParent)
        : parent (outsideParent)
    {
        builder.buildOnParent (store, config, &parent);
    }

    /** The widget built for the path, as Widget; null if there is none or it is of another type. */
    template <typename Widget = XmlComponentInterface>
    Widget* find (const juce::String& path) const
    {
        for (auto* made : builder.getComponents())
            if (made->getConfig().path == path)
                if (auto* typed = dynamic_cast<Widget*> (made))
                    return typed;

        return nullptr;
    }

    /** The widget built for the path, as Widget; throws (failing the test) if there is none or
        it is of another type. */
    template <typename Widget = XmlComponentInterface>
    Widget& get (const juce::String& path) const
    {
        if (auto* typed = find<Widget> (path))
            return *typed;

        throw std::logic_error (("no widget of the wanted type was built for \"" + path + "\"").toStdString());
    }

    /** Every widget built, in the order the builder made them. */
    const juce::OwnedArray<XmlComponentInterface>& getComponents() const noexcept { return builder.getComponents(); }

    juce::Component& getParent() noexcept { return parent; }

private:
    juce::Component ownParent;
    juce::Component& parent;
    UiBuilder builder; // after the parents: the widgets leave them before they go

    JUCE_DECLARE_NON_COPYABLE (BuiltWidgets)
};
} // namespace qvf::test

#pragma once

#include "qvf_plugin/store/UiDefinition.h"
#include "qvf_plugin/xci/context/ObjConfig.h"
#include "qvf_plugin/xci/designer/DesignableWidget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace qvf
{
class ComponentDesigner;

/** The abstract base of every widget the definition tree can describe.

    A widget class derives from this interface and from juce::Component (or a component class),
    in either order, and is made by a factory of the form
        XmlComponentInterface* (ObjConfig&)
    registered by type name (XmlComponentRegistry.h); the caller owns the widget and deletes it
    through the virtual destructor.

    What every widget shares lives here: a copy of its context (config), its view of its element
    (definition), the attributes every widget declares ("visible", "enabled", "name"), the common
    attributes applied to its component after each configure, the action that rebuilds the widget
    whenever its "gui" node changes, and its in-place layout designer.

    A widget constructor runs this constructor first, then declares its own attributes and binds
    its store-bound ones (definition.bindAttribute). Its configure() builds its content from its
    attributes, subscribes to router messages (through an AutoMessageHandler, or removing itself
    in its destructor) and registers stream listeners; configure runs once when the widget is
    built and again after every change of "gui", so it replaces what an earlier run set up
    instead of adding to it.

    Message thread only.
*/
class XmlComponentInterface : public DesignableWidget
{
public:
    /** Copies the context, builds the definition on its element, declares "visible", "enabled"
        and "name" and adds the definition-change action. */
    explicit XmlComponentInterface (ObjConfig& context);

    /** Closes the "Properties" window when it shows this widget, then deletes the designer, then
        the definition (which stops listening to "gui"), then the context. */
    ~XmlComponentInterface() override;

    /** The component that shows the widget: the widget itself or a member of it. Never null for a
        built widget. */
    juce::Component* getComponent() override = 0;

    /** Builds the widget's content from its attributes. Called after construction and again
        after every change of the "gui" node. */
    virtual void configure() = 0;

    /** Applies the common attributes to the component, in this order: bounds ("x", "y", "w", "h"
        when "gui" has "x", else the relative rectangle "bounds" when present), tooltip, the
        element's "name" as component name, "component_id", enabled, visible; then attaches a
        new designer in place of the previous one. */
    void applyCommonAttributes (juce::Component& component);

    const ObjConfig& getConfig() const noexcept { return config; }
    UiDefinition& getDefinition() noexcept { return definition; }
    const UiDefinition& getDefinition() const noexcept { return definition; }

    /** The designer attached by the last applyCommonAttributes, or null before the first. */
    ComponentDesigner* getDesigner() const noexcept { return designer.get(); }

    /** Names and defaults of the attributes every widget declares. */
    static constexpr const char* visibleAttribute = "visible";
    static constexpr const char* enabledAttribute = "enabled";
    static constexpr const char* nameAttribute = "name";
    static constexpr const char* unnamed = "Unnamed";

    /** The attribute through which a store-bound widget shows and sets its value. */
    static constexpr const char* valueAttribute = "value";

protected:
    ObjConfig config;
    UiDefinition definition;

private:
    void definitionChanged();

    std::unique_ptr<ComponentDesigner> designer;

    JUCE_DECLARE_NON_COPYABLE (XmlComponentInterface)
};
} // namespace qvf

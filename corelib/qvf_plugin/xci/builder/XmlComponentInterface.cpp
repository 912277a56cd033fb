/*
 * Implements the shared widget base. It declares the attributes every widget has and applies the
 * common "gui" settings to a widget's component. When the definition changes, it rebuilds the
 * widget: it detaches the component, reruns configure, reattaches the result to the same parent,
 * and reapplies the common attributes and the attribute callbacks.
 */
#include "qvf_plugin/xci/builder/XmlComponentInterface.h"

#include "qvf_plugin/store/DefinitionIds.h"
#include "qvf_plugin/xci/designer/ComponentDesigner.h"
#include "qvf_plugin/xci/designer/ComponentPropertiesWindow.h"

namespace qvf
{
namespace
{
const juce::Identifier tooltipId { "tooltip" };

void applyBounds (juce::Component& component, const juce::ValueTree& gui)
{
    using namespace DefinitionIds;

    // Only the presence of "x" selects absolute bounds. A missing "y", "w" or "h" reads as void
    // and converts to 0, so x=10 with no "w" gives zero width. With neither "x" nor "bounds", the
    // bounds are left as they were.
    if (gui.hasProperty (x))
    {
        component.setBounds ((int) gui.getProperty (x), (int) gui.getProperty (y),
                             (int) gui.getProperty (w), (int) gui.getProperty (h));
    }
    else if (gui.hasProperty (bounds))
    {
        juce::RelativeRectangle (gui.getProperty (bounds).toString()).applyToComponent (component);
    }
}
} // namespace

XmlComponentInterface::XmlComponentInterface (ObjConfig& context)
    : config (context),
      definition (config.element)
{
    // Unless the element sets them, every widget starts visible, enabled and named "Unnamed".
    definition.declareAttribute (visibleAttribute, true, "Is component visible");
    definition.declareAttribute (enabledAttribute, true, "Is component enabled");
    definition.declareAttribute (nameAttribute, unnamed, "Gui label or name of component");
    definition.addChangeAction (this, [this]
                                { definitionChanged(); });
}

XmlComponentInterface::~XmlComponentInterface()
{
    // The window is closed first, while the designer it may refer to still exists.
    ComponentPropertiesWindow::closeIfShowing (*this);
    designer.reset();
}

void XmlComponentInterface::applyCommonAttributes (juce::Component& component)
{
    const auto gui = definition.getGui();

    applyBounds (component, gui);

    // Only components that take tooltips get one. A missing "tooltip" property sets an empty
    // tooltip, which clears an earlier one.
    if (auto* tooltipClient = dynamic_cast<juce::SettableTooltipClient*> (&component))
        tooltipClient->setTooltip (gui.getProperty (tooltipId).toString());

    component.setName (config.element.getProperty (DefinitionIds::name).toString());
    component.setComponentID (gui.getProperty (DefinitionIds::componentId).toString());
    component.setEnabled ((bool) definition.getAttribute (enabledAttribute));
    component.setVisible ((bool) definition.getAttribute (visibleAttribute));

    // A new designer is made on every call because configure may have replaced the component the
    // previous designer was attached to.
    designer = std::make_unique<ComponentDesigner> (component, *this, config.routerProxy);
}

void XmlComponentInterface::definitionChanged()
{
    // The parent is remembered across configure, which may replace the component.
    juce::Component::SafePointer<juce::Component> parent;

    if (auto* component = getComponent())
    {
        // The SafePointer turns null if the parent is deleted during configure, so a deleted
        // parent is never used afterwards.
        parent = component->getParentComponent();

        if (parent != nullptr)
            parent->removeChildComponent (component);
    }

    configure();

    if (auto* component = getComponent())
    {
        // A widget made outside the builder may have no parent: it is configured all the same.
        if (auto* stillThere = parent.getComponent())
            stillThere->addChildComponent (component, -1);

        applyCommonAttributes (*component);
    }

    // The callbacks run last, so bound attributes fill the rebuilt content with their current
    // values.
    definition.runAttributeCallbacks();
}
} // namespace qvf

/*
 * Implements the fixation. It joins the hub for whatever node its location yields, and the hub
 * forwards each tree event here. Each event goes to its action list, with property events kept
 * only for the location's property when it names one.
 */
#include "qvf_plugin/store/ValueTreeFixation.h"

namespace qvf
{
ValueTreeFixation::ValueTreeFixation (const ValueTreeLocation& locationToFix)
    : location (locationToFix),
      propertyName (location.getPropertyName())
{
    bindTo (location.resolve());
}

ValueTreeFixation::~ValueTreeFixation()
{
    hub->leave (*this);
}

void ValueTreeFixation::tryFix()
{
    // A relative location yields an invalid tree, so the fixation joins a hub with no node and
    // stays unfixed.
    bindTo (location.isAbsolute() ? location.find() : juce::ValueTree());
}

void ValueTreeFixation::bindTo (const juce::ValueTree& newNode)
{
    if (hub != nullptr)
        hub->leave (*this);

    hub = ValueTreeFixationHub::join (*this, newNode);
}

void ValueTreeFixation::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& name)
{
    if (propertyName.isNull() || propertyName == name)
        propertyActions.call (tree, name);
}

void ValueTreeFixation::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    childAddedActions.call (parent, child);
}

void ValueTreeFixation::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child)
{
    childRemovedActions.call (parent, child);
}

void ValueTreeFixation::valueTreeChildOrderChanged (juce::ValueTree& parent)
{
    childOrderActions.call (parent);
}

void ValueTreeFixation::valueTreeRebound()
{
    // The hub resolved the shared steps; what resolving this location adds is its own property.
    auto node = hub->getNode();

    // The new node regains the addressed property as void, as a fresh resolution would create it.
    if (node.isValid() && ! propertyName.isNull() && ! node.hasProperty (propertyName))
        node.setProperty (propertyName, {}, nullptr);

    refixActions.call();
}
} // namespace qvf

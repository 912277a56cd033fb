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
    bindTo ({});
}

void ValueTreeFixation::tryFix()
{
    bindTo (location.isAbsolute() ? location.find() : juce::ValueTree());
}

void ValueTreeFixation::bindTo (const juce::ValueTree& newNode)
{
    node.removeListener (this);
    node = newNode;

    if (node.isValid())
        node.addListener (this);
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

void ValueTreeFixation::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int)
{
    childRemovedActions.call (parent, child);
}

void ValueTreeFixation::valueTreeChildOrderChanged (juce::ValueTree& parent, int, int)
{
    childOrderActions.call (parent);
}

void ValueTreeFixation::valueTreeParentChanged (juce::ValueTree&)
{
    bindTo (location.resolve());
    refixActions.call();
}
} // namespace qvf

#include "qvf_plugin/store/ReadOnlyTreeProperty.h"

#include "qvf_core/OutsideNames.h"

namespace qvf
{
template <typename ValueType>
void ReadOnlyTreeProperty<ValueType>::set (ValueTreeLocation location)
{
    JUCE_ASSERT_MESSAGE_THREAD

    // What is read so is the program's own, also where a document brought the name first: the
    // audio thread's copy of the state never leaves it out as a name only documents brought.
    for (const auto& step : location.getElements())
        for (const auto* name : { &step.type, &step.selectProperty, &step.property })
            if (! name->isNull())
                OutsideNames::holdOwnName (*name);

    fixation.reset();
    fixation = std::make_unique<ValueTreeFixation> (location);

    // The filter of the fixation lets through only changes of the bound property's name; a change
    // of that name in a node below the bound node counts as well.
    fixation->propertyActions.add ([this] (juce::ValueTree& tree, const juce::Identifier& name)
                                   { store (tree.getProperty (name)); });
    fixation->refixActions.add ([this]
                                { readFromBoundNode(); });

    readFromBoundNode();
}

template <typename ValueType>
void ReadOnlyTreeProperty<ValueType>::readFromBoundNode()
{
    // An unbound fixation holds an invalid node, whose properties all read as void.
    store (fixation->getNode().getProperty (fixation->getLocation().getPropertyName()));
}

template <typename ValueType>
void ReadOnlyTreeProperty<ValueType>::store (const juce::var& v) noexcept
{
    // juce::var's own conversion: void reads as 0 or false, a string of digits as its number.
    value.store (static_cast<ValueType> (v), std::memory_order_relaxed);
}

template class ReadOnlyTreeProperty<int>;
template class ReadOnlyTreeProperty<bool>;
} // namespace qvf

#include "qvf_plugin/store/ValueTreeFixationHub.h"

#include "qvf_plugin/store/ValueTreeFixation.h"

namespace qvf
{
namespace
{
// Every hub, linked through the hubs themselves. Message thread only; constant-initialised, so it
// is usable by fixations that static objects own.
ValueTreeFixationHub* firstHub = nullptr;

bool sameStep (const ValueTreeLocation::Element& a, const ValueTreeLocation::Element& b, bool compareProperty)
{
    return a.type == b.type
        && a.index == b.index
        && a.indexStep == b.indexStep
        && a.selectProperty == b.selectProperty
        && a.selectValue == b.selectValue
        && (! compareProperty || a.property == b.property);
}

// The same steps from the same root, whatever property the last step addresses.
bool sameNodePath (const ValueTreeLocation& a, const ValueTreeLocation& b)
{
    const auto& stepsA = a.getElements();
    const auto& stepsB = b.getElements();

    if (a.getRoot() != b.getRoot() || stepsA.size() != stepsB.size())
        return false;

    for (size_t i = 0; i < stepsA.size(); ++i)
        if (! sameStep (stepsA[i], stepsB[i], i + 1 < stepsA.size()))
            return false;

    return true;
}
} // namespace

ValueTreeFixationHub::Ptr ValueTreeFixationHub::join (ValueTreeFixation& fixation, const juce::ValueTree& nodeToBind)
{
    Ptr hub;

    if (nodeToBind.isValid())
        for (auto* h = firstHub; h != nullptr && hub == nullptr; h = h->next)
            if (h->serves (fixation.getLocation(), nodeToBind))
                hub = h;

    if (hub == nullptr)
    {
        hub = new ValueTreeFixationHub (nodeToBind);
        hub->next = firstHub;

        if (firstHub != nullptr)
            firstHub->previous = hub.get();

        firstHub = hub.get();
    }

    hub->fixations.add (&fixation);
    return hub;
}

ValueTreeFixationHub::ValueTreeFixationHub (const juce::ValueTree& nodeToBind)
    : node (nodeToBind)
{
    if (node.isValid())
        node.addListener (this);
}

ValueTreeFixationHub::~ValueTreeFixationHub()
{
    node.removeListener (this);

    if (previous != nullptr)
        previous->next = next;
    else
        firstHub = next;

    if (next != nullptr)
        next->previous = previous;
}

void ValueTreeFixationHub::leave (ValueTreeFixation& fixation)
{
    fixations.remove (&fixation);
}

bool ValueTreeFixationHub::serves (const ValueTreeLocation& location, const juce::ValueTree& nodeToBind) const
{
    // The path first: it is fixed at construction, while the node of a hub on the audio thread's
    // copy changes there, so this reads it only for a binding made on that same copy.
    return ! fixations.isEmpty()
        && sameNodePath (fixations.getListeners().getFirst()->getLocation(), location)
        && node == nodeToBind;
}

// Each handler keeps the hub alive while it runs: a callback on the message thread may destroy
// the last fixation of this hub.
void ValueTreeFixationHub::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& name)
{
    const Ptr keepAlive (this);
    fixations.call ([&] (ValueTreeFixation& f) { f.valueTreePropertyChanged (tree, name); });
}

void ValueTreeFixationHub::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    const Ptr keepAlive (this);
    fixations.call ([&] (ValueTreeFixation& f) { f.valueTreeChildAdded (parent, child); });
}

void ValueTreeFixationHub::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int)
{
    const Ptr keepAlive (this);
    fixations.call ([&] (ValueTreeFixation& f) { f.valueTreeChildRemoved (parent, child); });
}

void ValueTreeFixationHub::valueTreeChildOrderChanged (juce::ValueTree& parent, int, int)
{
    const Ptr keepAlive (this);
    fixations.call ([&] (ValueTreeFixation& f) { f.valueTreeChildOrderChanged (parent); });
}

void ValueTreeFixationHub::valueTreeParentChanged (juce::ValueTree&)
{
    if (fixations.isEmpty())
        return;

    const Ptr keepAlive (this);

    // Every fixation here names the same steps, so one resolution serves them all.
    const auto newNode = fixations.getListeners().getFirst()->getLocation().resolve();
    node.removeListener (this);
    node = newNode;

    if (node.isValid())
        node.addListener (this);

    fixations.call ([] (ValueTreeFixation& f) { f.valueTreeRebound(); });
}
} // namespace qvf

#include "qvf_plugin/store/ValueTreeFixationHub.h"

#include "qvf_plugin/store/ValueTreeFixation.h"

#include <algorithm>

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

    hub->fixations.push_back (&fixation);
    return hub;
}

ValueTreeFixationHub::ValueTreeFixationHub (const juce::ValueTree& nodeToBind)
    : node (nodeToBind)
{
    if (node.isValid())
    {
        node.addListener (this);
    }
    else
    {
        // Re-binding may happen on the audio thread: give the handle's listener list its storage
        // here. JUCE keeps a list of pointers at its first size once emptied.
        node.addListener (this);
        node.removeListener (this);
    }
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

void ValueTreeFixationHub::prepareRebinding (const juce::ValueTree& root, const juce::ValueTree& incoming)
{
    JUCE_ASSERT_MESSAGE_THREAD
    jassert (incoming.getParent() == juce::ValueTree());

    // The locations resolve from a stand-in root holding incoming alone, as they will from root
    // once incoming has replaced its child.
    juce::ValueTree standInRoot (root.getType());
    standInRoot.appendChild (incoming, nullptr);
    juce::ValueTree::Listener standInListener;

    for (auto* hub = firstHub; hub != nullptr; hub = hub->next)
    {
        for (auto* fixation : hub->fixations)
        {
            if (fixation->getLocation().getRoot() != root)
                continue;

            // Adding a listening handle gives the node's list of handles its storage; JUCE keeps a
            // list of pointers at that size once emptied, so the hub's handle finds room there.
            juce::ValueTree node = fixation->getLocation().resolveFrom (standInRoot);
            node.addListener (&standInListener);
            node.removeListener (&standInListener);
        }
    }

    standInRoot.removeChild (incoming, nullptr);
}

void ValueTreeFixationHub::leave (ValueTreeFixation& fixation)
{
    const auto found = std::find (fixations.begin(), fixations.end(), &fixation);

    if (found == fixations.end())
        return;

    const auto index = (size_t) std::distance (fixations.begin(), found);
    fixations.erase (found);

    // Deliveries in progress skip it if it is still to come, and keep their place otherwise.
    for (auto* delivery = deliveries; delivery != nullptr; delivery = delivery->outer)
    {
        if (index < delivery->end)
            --delivery->end;

        if (index < delivery->next)
            --delivery->next;
    }
}

template <typename Function>
void ValueTreeFixationHub::callEach (Function&& function)
{
    // Kept alive while it runs: a callback on the message thread may destroy the last fixation
    // of this hub. By index, touching no heap: this runs on the audio thread too.
    const Ptr keepAlive (this);
    Delivery delivery { 0, fixations.size(), deliveries };
    deliveries = &delivery;

    while (delivery.next < delivery.end)
        function (*fixations[delivery.next++]);

    deliveries = delivery.outer;
}

bool ValueTreeFixationHub::serves (const ValueTreeLocation& location, const juce::ValueTree& nodeToBind) const
{
    // The path first: it is fixed at construction, while the node of a hub on the audio thread's
    // copy changes there, so this reads it only for a binding made on that same copy.
    return ! fixations.empty()
           && sameNodePath (fixations.front()->getLocation(), location)
           && node == nodeToBind;
}

void ValueTreeFixationHub::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& name)
{
    callEach ([&] (ValueTreeFixation& f)
              { f.valueTreePropertyChanged (tree, name); });
}

void ValueTreeFixationHub::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    callEach ([&] (ValueTreeFixation& f)
              { f.valueTreeChildAdded (parent, child); });
}

void ValueTreeFixationHub::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int)
{
    callEach ([&] (ValueTreeFixation& f)
              { f.valueTreeChildRemoved (parent, child); });
}

void ValueTreeFixationHub::valueTreeChildOrderChanged (juce::ValueTree& parent, int, int)
{
    callEach ([&] (ValueTreeFixation& f)
              { f.valueTreeChildOrderChanged (parent); });
}

void ValueTreeFixationHub::valueTreeParentChanged (juce::ValueTree&)
{
    if (fixations.empty())
        return;

    const Ptr keepAlive (this);

    // Every fixation here names the same steps, so one resolution serves them all.
    const auto newNode = fixations.front()->getLocation().resolve();
    node.removeListener (this);
    node = newNode;

    if (node.isValid())
        node.addListener (this);

    callEach ([] (ValueTreeFixation& f)
              { f.valueTreeRebound(); });
}
} // namespace qvf

#pragma once

#include "qvf_plugin/store/Actions.h"
#include "qvf_plugin/store/ValueTreeFixationHub.h"
#include "qvf_plugin/store/ValueTreeLocation.h"

namespace qvf
{
/** Keeps an observer attached to the node a location names, even when that node is replaced.

    The fixation resolves its location (creating what is missing), listens to the node it found
    and fans every tree event out to one of five action lists. Whenever the node or an ancestor is
    attached to or detached from a parent (a preset replacing "current", a node being deleted), it
    resolves the location again, moves its listening to the node it now finds and runs
    refixActions. A deleted node is therefore re-created, empty but for the addressed property.
    For the same reason, never clear an observed subtree with removeAllChildren(), nor with any
    loop that removes until no child is left: each removal re-creates the node at the end of the
    list, which the loop removes next, so it never ends. Swap the subtree instead, or remove the
    children it had beforehand one by one (what a fixation needs then comes back once).

    Fixations bound to the same node listen through one shared handle (ValueTreeFixationHub), so
    a change on the audio thread's copy allocates nothing however many fixations watch the node.

    Built and destroyed on the message thread (its lists take their ages from sharedFlag, it
    joins its hub). Events are heard, and re-binding happens, on the thread that changes the
    tree: the message thread for the store, the audio thread for the audio thread's copy of the
    state.
*/
class ValueTreeFixation
{
public:
    /** Resolves the location and, when that gives a node, listens to it. */
    explicit ValueTreeFixation (const ValueTreeLocation& location);

    /** Drops calls recorded during a hold unrun and stops listening. */
    ~ValueTreeFixation();

    /** True while bound to a node. */
    bool isFixed() const noexcept { return hub->getNode().isValid(); }

    /** For a fixation left unbound: binds to the node when every step of an absolute location
        exists, creating nothing. A relative location stays unbound. */
    void tryFix();

    const juce::ValueTree& getNode() const noexcept { return hub->getNode(); }
    const ValueTreeLocation& getLocation() const noexcept { return location; }

    // Owners add their callbacks right after construction. Built in this order, which fixes the
    // replay order after a hold.
    Actions<void (juce::ValueTree& parent, juce::ValueTree& child)> childAddedActions;   // anywhere below the node
    Actions<void (juce::ValueTree& parent, juce::ValueTree& child)> childRemovedActions; // anywhere below the node
    Actions<void (juce::ValueTree& parent)> childOrderActions;                           // anywhere below the node
    Actions<void (juce::ValueTree& tree, const juce::Identifier& name)> propertyActions; // only the location's property, when it names one
    Actions<void()> refixActions;                                                        // after re-binding

private:
    // The tree events, passed on by the hub.
    friend class ValueTreeFixationHub;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& name);
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child);
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child);
    void valueTreeChildOrderChanged (juce::ValueTree& parent);
    void valueTreeRebound();

    void bindTo (const juce::ValueTree& newNode);

    const ValueTreeLocation location;
    const juce::Identifier propertyName;
    ValueTreeFixationHub::Ptr hub;

    JUCE_DECLARE_NON_COPYABLE (ValueTreeFixation)
};
} // namespace qvf

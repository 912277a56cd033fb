#pragma once

#include "qvf_plugin/store/ValueTreeLocation.h"

#include <vector>

namespace qvf
{
class ValueTreeFixation;

/** The one listening juce::ValueTree handle shared by every fixation bound to the same node.

    JUCE copies a node's list of listening handles, on the heap, for every event when more than
    one handle listens to it. Fixations bound to one node therefore share a hub: the node has a
    single listening handle, and a property set on the audio thread's copy of the state allocates
    nothing however many cached properties read that node.

    Fixations share a hub when their locations take the same steps from the same root (the last
    step's property aside) and resolve to the same node; such locations keep resolving to one node,
    so the hub re-binds once for all of them (resolving its first fixation's location) and then
    tells each in order of joining. Every event reaches each fixation once, in order of joining,
    also when a callback destroys the fixation it was called for or another one of the hub.

    join() and leave(): message thread (the hubs are found through an index only that thread
    touches: by the root their locations start from, then by their steps, so that joining walks
    no other root's hubs; the root last used is found at once, as an instance makes its fixations
    together, and another one by a walk over the roots). Events are heard, and re-binding happens,
    on the thread that changes the tree, as for the fixations; re-binding touches only the hub and
    its node.
*/
class ValueTreeFixationHub : public juce::ReferenceCountedObject,
                             private juce::ValueTree::Listener
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ValueTreeFixationHub>;

    /** Adds the fixation to the hub bound to node, making that hub when there is none. An invalid
        node is never shared: each unbound fixation gets a hub of its own. */
    static Ptr join (ValueTreeFixation& fixation, const juce::ValueTree& node);

    /** Message thread: readies incoming, a subtree that will replace the child of root on another
        thread (the audio thread installing its copy of the state), so that the fixations located
        from root re-bind to it there without touching the heap. Resolves each of their locations
        in incoming now, creating what re-binding would create, and gives every node found room
        for a listening handle. incoming must have no parent and must not yet be visible to the
        other thread. Fixations made after this call may still allocate when they re-bind. */
    static void prepareRebinding (const juce::ValueTree& root, const juce::ValueTree& incoming);

    /** Removes the fixation; the hub stops listening once its last fixation has left. */
    void leave (ValueTreeFixation& fixation);

    const juce::ValueTree& getNode() const noexcept { return node; }

    ~ValueTreeFixationHub() override;

    /** The index's entry for the hubs of one root (it lives beside the index). */
    struct RootHubs;

private:
    ValueTreeFixationHub (const juce::ValueTree& node, RootHubs& group, size_t pathKey);

    bool serves (const ValueTreeLocation& location, const juce::ValueTree& node) const;

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& name) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void valueTreeChildOrderChanged (juce::ValueTree& parent, int oldIndex, int newIndex) override;
    void valueTreeParentChanged (juce::ValueTree& tree) override;

    /** Tells every fixation of the hub, in order of joining, each once. A fixation that leaves
        meanwhile is not told any more, one that joins meanwhile waits for the next event. */
    template <typename Function>
    void callEach (Function&& function);

    /** A callEach in progress (they nest when a callback changes the tree again). */
    struct Delivery
    {
        size_t next = 0;
        size_t end = 0;
        Delivery* outer = nullptr;
    };

    juce::ValueTree node;
    std::vector<ValueTreeFixation*> fixations;
    Delivery* deliveries = nullptr;

    // Where the index lists the hub: among the hubs of its root, and among those of its root
    // whose steps give the same key; both lists newest first.
    RootHubs& group;
    const size_t pathKey;
    ValueTreeFixationHub* previousOfRoot = nullptr;
    ValueTreeFixationHub* nextOfRoot = nullptr;
    ValueTreeFixationHub* previousOnPath = nullptr;
    ValueTreeFixationHub* nextOnPath = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ValueTreeFixationHub)
};
} // namespace qvf

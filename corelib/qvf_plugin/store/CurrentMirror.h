#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <utility>
#include <vector>

namespace qvf
{
/** A copy of the store's live "current" node that follows every change as it happens, and that
    any thread may copy: the state a host saves from its own thread while the message thread is
    held up.

    It listens to the whole store from its root. A change of a property that the copy has a node
    for is applied to that node; a child added, removed or moved inside the live node, or the live
    node exchanged for another, rebuilds the whole copy.
    Properties are copied as values: objects and arrays in them are shared with the live tree,
    which treats them as unchanging.

    Owned by the store. Construction, destruction and the listener run on the message thread, or
    on a host's thread that holds its lock (as the processor builds and tears down its store);
    copyState runs on any thread but the audio thread. The copy is changed and read only under
    the mirror's own lock, which nothing else takes.
*/
class CurrentMirror : private juce::ValueTree::Listener
{
public:
    /** Message thread (or its lock held): follows the child of the given type under the store's root. */
    CurrentMirror (const juce::ValueTree& storeRoot, const juce::Identifier& currentType);
    ~CurrentMirror() override;

    /** Any thread: a deep copy of the live node as it stood after the last change made on the
        message thread; invalid when the store has no such node. The caller owns the copy. */
    juce::ValueTree copyState() const;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void valueTreeChildOrderChanged (juce::ValueTree& parent, int oldIndex, int newIndex) override;

    void structureChanged (const juce::ValueTree& parent, const juce::Identifier& childType);
    bool isInsideLive (const juce::ValueTree& node) const;
    void rebuild();
    void indexNodes (const juce::ValueTree& source, const juce::ValueTree& copy);

    juce::ValueTree root;
    const juce::Identifier type;

    // Message thread: the live node and, for each node under it, the copy's node.
    juce::ValueTree live;
    std::vector<std::pair<juce::ValueTree, juce::ValueTree>> nodeIndex;

    juce::CriticalSection lock;
    juce::ValueTree mirror; // under lock: changed on the message thread, copied from any

    JUCE_DECLARE_NON_COPYABLE (CurrentMirror)
};
} // namespace qvf

#pragma once

#include "qvf_plugin/store/StoreIds.h"
#include "qvf_plugin/store/ValueTreeFixation.h"

#include <functional>

namespace qvf
{
/** Holds the store's live "current" node: the state the host saves and presets replace.

    Its fixation follows "/current" under the store's root, so getNode() names the live node even
    after the node has been exchanged for another tree. Exchanges go through swapTree(), which
    holds every observer's callbacks back until the new tree is complete.

    Owned by the store; message thread only.
*/
class Current
{
public:
    /** The location of the live state under the store's root. */
    static inline const juce::String path = StoreIds::pathOf (StoreIds::current);

    /** Binds to "/current" under the store's root, creating the node when it is missing. */
    explicit Current (const juce::ValueTree& storeRoot);

    /** The live "current" node. */
    const juce::ValueTree& getNode() const noexcept { return currentFixation.getNode(); }

    ValueTreeFixation& getFixation() noexcept { return currentFixation; }

    /** Makes newCurrent the live state (a preset being applied, the host's state restored).

        Exchanges the node through swapTree(); before the held observer calls are replayed, it
        makes sure every defined host parameter has its "metadata" and "value" nodes in the new
        tree, with defaults only where the tree lacks them. The audio thread's copy follows at its
        next rebuild.

        A tree that is invalid or not of the live node's type is refused (logged, false returned)
        and the live state stays as it was. Message thread.
    */
    bool replaceWith (juce::ValueTree newCurrent);

    /** Puts newTree in the place of node, with every observer's callbacks held back.

        Appends newTree as the last child of node's parent, removes node, runs callback (when it
        is set) and then replays, before returning, every observer call recorded meanwhile, so
        observers see only the finished tree. Fixations bound inside node re-bind to newTree.

        Returns false and changes nothing when node has no parent or newTree is invalid: an
        exchange never just deletes the state. When newTree is node itself, the node stays in
        place and only the callback runs. fixation is the one that watches node; it is not read.

        Message thread. The only code that holds sharedFlag.
    */
    static bool swapTree (ValueTreeFixation& fixation,
                          juce::ValueTree node,
                          juce::ValueTree newTree,
                          const std::function<void()>& callback);

private:
    ValueTreeFixation currentFixation;

    JUCE_DECLARE_NON_COPYABLE (Current)
};
} // namespace qvf

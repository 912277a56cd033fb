#pragma once

#include "qvf_core/OutsideNames.h"
#include "qvf_core/SharedTimer.h"
#include "qvf_plugin/interthread/LockFreeCallQueue.h"
#include "qvf_plugin/store/ValueTreeCopy.h"
#include "qvf_plugin/store/ValueTreeFixation.h"

#include <atomic>
#include <vector>

namespace qvf
{
/** The audio thread's own copy of the live state ("current"), readable there without locks.

    The copy hangs under a separate root of type "critical_thread_tree" (getCriticalRoot()), where
    the engine binds its read-only properties, so its values change only on the audio thread and
    only where the processor runs the ring at the start of a block. A change of an existing
    property travels as one property-set record; anything else (a property added, a child added,
    removed or moved, the whole node replaced) makes the 25 ms timer build a new full copy and post
    it for installation. A record the ring cannot take is not lost: the copy is rebuilt and posted
    again at the next tick until a copy-install record has been accepted.

    A copy is handed over in one slot, not in the ring: a copy-install record tells the audio
    thread to take whatever copy the slot holds. A copy built while the one before still waits
    there takes its place, and the message thread lets go of the one it replaced, so that at most
    one copy waits and one is in use whether or not audio runs: a host that restores state after
    state while stopped holds two copies, not one per state. A change of a property while its copy
    still waits is made in that copy, taken back from the slot for the time it takes; property-set
    records only ever reach a copy the audio thread has taken.

    Copies are garbage-collected, so the audio thread only ever drops references to them. The
    copy a block replaces goes back with its reference through a second slot, where any other
    thread lets it go at once (releaseReplacedCopy: the timer), and a copy replaced in the slot
    before the audio thread took it is let go at once: a state let go leaves no copy behind for
    the collector's next pass.

    A copy leaves out what the engine never reads and what would keep a document's names in the
    process: stored objects, and properties and nodes named only by documents from outside
    (OutsideNames::Lookup). So a state an instance replaced takes its names with it when it is let
    go, however long a copy of it waits for a block or the audio thread keeps one while the host
    runs none.

    Owned by the store. Construction, rebuild, the timer and destruction run on the message thread,
    releaseReplacedCopy on any thread but the audio thread; installPendingCopy and setCopyProperty
    run where the ring is run (the audio thread, the thread
    preparing, releasing or tearing down the processor, or the message thread while the host runs
    no blocks: PluginJobQueues). Each copy is readied before it is posted so that
    the bindings made on the copy move to it without allocating (ValueTreeFixationHub::
    prepareRebinding); the first copy, posted before any binding exists, is meant to be installed
    while the processor is prepared. The two sides share only the ring and the copy nodes carried in
    its records: the message thread never reads or writes an installed copy, save by running the
    ring while no block runs.
*/
class CriticalThreadValueTree : private SharedTimer
{
public:
    static constexpr int rebuildIntervalMs = 25;

    /** Binds to the source node at the location, posts a first copy and starts the timer. */
    CriticalThreadValueTree (ValueTreeLocation sourceLocation, LockFreeCallQueue& toAudioThread);

    ~CriticalThreadValueTree() override;

    /** Message thread: builds a new full copy of the source and posts it for installation.
        Returns false when the ring did not take it; the rebuild then stays due. */
    bool rebuild();

    /** Message thread: true while a full copy is due at the next tick. */
    bool isRebuildPending() const noexcept { return needsRebuild; }

    /** Message thread: builds and posts the copy due at the next tick now, when one is due. */
    void rebuildIfPending();

    /** Any thread but the audio thread: lets go of the copy the audio side replaced last, if it
        has not been let go yet; nothing else holds it, so it is freed here. */
    void releaseReplacedCopy();

    /** The root whose only child is the copy the audio thread reads. Until the first copy is
        installed that child is an empty placeholder of the source's type, so bindings made on the
        message thread before audio runs ("/" + the source's type, i.e. "/current", plus their
        path) land there and move to the copy when it is installed. */
    juce::ValueTree getCriticalRoot() const { return criticalRoot; }

    /** Audio thread (run by a copy-install record): makes the copy waiting in the slot, if
        any, the root's only child. */
    void installPendingCopy();

    /** Audio thread (run by a property-set record): sets one property of a node of the copy,
        notifying its listeners when the value changed. */
    void setCopyProperty (juce::ValueTree copyNode, juce::Identifier name, juce::var value);

private:
    struct IndexEntry
    {
        juce::ValueTree source;
        juce::ValueTree copy;
        // Where the copy's property names stand in indexedProperties.
        size_t firstProperty = 0, numProperties = 0;
    };

    void reserveRootStorage();
    void timerCallback() override;
    void sourcePropertyChanged (juce::ValueTree& tree, const juce::Identifier& name);
    /** Copies the source for the audio thread, leaving out what came from outside documents
        (names the program has none of, stored objects), and indexes each node copied. */
    juce::ValueTree copyAndIndex (const juce::ValueTree& source, const OutsideNames::Lookup& names);
    const IndexEntry* findEntry (const juce::ValueTree& source) const;
    bool copyHolds (const IndexEntry& entry, const juce::Identifier& name) const;
    void clearIndex();
    static void releaseCopy (ValueTreeCopy* copy);

    ValueTreeCopy::Ptr heldCopy; // audio thread once installed
    // The copy handed over and not taken yet, with one reference that the taker adopts.
    std::atomic<ValueTreeCopy*> pendingCopy { nullptr };
    // The copy the audio side replaced last, with one reference, until another thread lets it go.
    std::atomic<ValueTreeCopy*> replacedCopy { nullptr };
    juce::ValueTree criticalRoot;
    juce::ValueTree placeholder;       // the root's child until the first install
    std::vector<IndexEntry> nodeIndex; // post-order: children before their parent, source root last
    // The copy's property names, node by node, taken when it was built: they never change
    // afterwards, and keeping them here spares the message thread from reading a node the audio
    // thread owns. One list for all nodes: an index let go frees one block, not one per node.
    std::vector<juce::Identifier> indexedProperties;
    LockFreeCallQueue& queue;
    ValueTreeFixation sourceFixation;
    bool needsRebuild = false;

    JUCE_DECLARE_NON_COPYABLE (CriticalThreadValueTree)
};
} // namespace qvf

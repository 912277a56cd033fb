#include "qvf_plugin/store/CriticalThreadValueTree.h"

#include "qvf_core/GarbageCollector.h"
#include "qvf_plugin/store/StoreIds.h"

#include <algorithm>

namespace qvf
{
namespace
{
/** What the audio thread's copy leaves out of the state: a stored object, which keeps the names of
    the element it was read from, and a property or node named only by a document from outside,
    which the engine has no name for. A block may hold on to its copy long after the state was
    replaced, so that without this the names of a state let go would stay in the process until
    audio runs again. */
bool isLeftOut (const OutsideNames::Lookup& names, const juce::Identifier& name, const juce::var& value)
{
    return value.isObject() || names.isFromOutside (name);
}
} // namespace

CriticalThreadValueTree::CriticalThreadValueTree (ValueTreeLocation sourceLocation, LockFreeCallQueue& toAudioThread)
    : criticalRoot (StoreIds::criticalThreadTree),
      queue (toAudioThread),
      sourceFixation (sourceLocation)
{
    JUCE_ASSERT_MESSAGE_THREAD

    reserveRootStorage();

    // The index goes with the structure it described: it would otherwise hold the nodes of a
    // state replaced, and the names in them, until the next copy is built.
    const auto structureChanged = [this]
    {
        needsRebuild = true;
        clearIndex();
    };
    sourceFixation.childAddedActions.add ([structureChanged] (juce::ValueTree&, juce::ValueTree&)
                                          { structureChanged(); });
    sourceFixation.childRemovedActions.add ([structureChanged] (juce::ValueTree&, juce::ValueTree&)
                                            { structureChanged(); });
    sourceFixation.childOrderActions.add ([structureChanged] (juce::ValueTree&)
                                          { structureChanged(); });
    sourceFixation.propertyActions.add ([this] (juce::ValueTree& tree, const juce::Identifier& name)
                                        { sourcePropertyChanged (tree, name); });
    sourceFixation.refixActions.add (structureChanged);

    needsRebuild = ! rebuild();
    startTimer (rebuildIntervalMs);
}

CriticalThreadValueTree::~CriticalThreadValueTree()
{
    JUCE_ASSERT_MESSAGE_THREAD
    stopTimer();
    releaseCopy (pendingCopy.exchange (nullptr));
    releaseReplacedCopy();
}

void CriticalThreadValueTree::releaseCopy (ValueTreeCopy* copy)
{
    // A slot's reference goes, and with it the copy, here: nothing else holds a copy that left
    // its slot, but the collector.
    if (copy != nullptr)
        GarbageCollector::getInstance()->release (*copy);
}

void CriticalThreadValueTree::releaseReplacedCopy()
{
    releaseCopy (replacedCopy.exchange (nullptr, std::memory_order_acq_rel));
}

void CriticalThreadValueTree::reserveRootStorage()
{
    // Installing a copy appends it to the root and removes the one before. The root's child list
    // (a ReferenceCountedArray inside JUCE's tree, on cmake/JuceFollowedFiles.txt with
    // juce_ValueTree.cpp, juce_ReferenceCountedArray.h and juce_ArrayBase.h) grows only when full
    // and shrinks its storage whenever it is less than half full, so a list that swings between
    // one and two children reallocates twice per install, on the audio thread. With room for
    // exactly two it never does: shrink it to that size here, leaving the placeholder as the one
    // child that the first install replaces. The placeholder is kept alive by this object, so the
    // audio thread does not free it when it removes it.
    const auto& source = sourceFixation.getNode();

    if (! source.isValid())
        return;

    placeholder = juce::ValueTree (source.getType());
    criticalRoot.appendChild (placeholder, nullptr);
    criticalRoot.appendChild (juce::ValueTree (StoreIds::criticalThreadTree), nullptr);
    criticalRoot.appendChild (juce::ValueTree (StoreIds::criticalThreadTree), nullptr);
    criticalRoot.removeChild (2, nullptr);
    criticalRoot.removeChild (1, nullptr);
}

bool CriticalThreadValueTree::rebuild()
{
    JUCE_ASSERT_MESSAGE_THREAD

    clearIndex();
    ValueTreeCopy::Ptr copy (new ValueTreeCopy (copyAndIndex (sourceFixation.getNode(), OutsideNames::Lookup())));

    // What the bindings on the audio thread's side would create or allocate when they move to
    // the copy is done here, before the audio thread sees it.
    ValueTreeFixationHub::prepareRebinding (criticalRoot, copy->getTree());

    copy->incReferenceCount();
    releaseCopy (pendingCopy.exchange (copy.get(), std::memory_order_acq_rel));

    return queue.post (*this, &CriticalThreadValueTree::installPendingCopy);
}

void CriticalThreadValueTree::rebuildIfPending()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (needsRebuild)
        needsRebuild = ! rebuild();
}

void CriticalThreadValueTree::timerCallback()
{
    rebuildIfPending();
    releaseReplacedCopy();
}

juce::ValueTree CriticalThreadValueTree::copyAndIndex (const juce::ValueTree& source, const OutsideNames::Lookup& names)
{
    if (! source.isValid())
        return {};

    juce::ValueTree copy (source.getType());
    copy.copyPropertiesFrom (source, nullptr);

    for (int i = copy.getNumProperties(); --i >= 0;)
        if (const auto name = copy.getPropertyName (i); isLeftOut (names, name, copy[name]))
            copy.removeProperty (name, nullptr);

    for (const auto& child : source)
        if (! names.isFromOutside (child.getType()))
            copy.appendChild (copyAndIndex (child, names), nullptr);

    IndexEntry entry { source, copy, indexedProperties.size(), (size_t) copy.getNumProperties() };

    for (int i = 0; i < copy.getNumProperties(); ++i)
        indexedProperties.push_back (copy.getPropertyName (i));

    nodeIndex.push_back (std::move (entry));
    return copy;
}

void CriticalThreadValueTree::clearIndex()
{
    nodeIndex.clear();
    indexedProperties.clear();
}

bool CriticalThreadValueTree::copyHolds (const IndexEntry& entry, const juce::Identifier& name) const
{
    const auto first = indexedProperties.begin() + (std::ptrdiff_t) entry.firstProperty;
    return std::find (first, first + (std::ptrdiff_t) entry.numProperties, name) != first + (std::ptrdiff_t) entry.numProperties;
}

const CriticalThreadValueTree::IndexEntry* CriticalThreadValueTree::findEntry (const juce::ValueTree& source) const
{
    for (const auto& entry : nodeIndex)
        if (entry.source == source)
            return &entry;

    return nullptr;
}

void CriticalThreadValueTree::sourcePropertyChanged (juce::ValueTree& tree, const juce::Identifier& name)
{
    // While a full copy is due it will carry this change as well.
    if (needsRebuild)
        return;

    const auto* entry = findEntry (tree);

    if (entry == nullptr)
    {
        needsRebuild = true;
        return;
    }

    // A property the copy leaves out and still lacks changes nothing on the audio side; one it
    // holds that is to be left out now goes with a full copy, as does one to be added.
    const auto& value = tree.getProperty (name);
    const bool inCopy = copyHolds (*entry, name);

    if (! inCopy || value.isObject())
    {
        needsRebuild = inCopy || ! isLeftOut (OutsideNames::Lookup(), name, value);
        return;
    }

    // A copy still waiting in the slot is this thread's own while it is taken out: the change is
    // made in it, and it goes back with a record to take it (the one before may have found the
    // slot empty meanwhile).
    if (auto* waiting = pendingCopy.exchange (nullptr, std::memory_order_acq_rel))
    {
        auto copyNode = entry->copy;
        copyNode.setProperty (name, value, nullptr);
        pendingCopy.store (waiting, std::memory_order_release);

        if (! queue.post (*this, &CriticalThreadValueTree::installPendingCopy))
            needsRebuild = true;

        return;
    }

    // A dropped record would leave the copy on the old value for good: send a full copy instead.
    if (! queue.post (*this, &CriticalThreadValueTree::setCopyProperty, entry->copy, name, value))
        needsRebuild = true;
}

void CriticalThreadValueTree::installPendingCopy()
{
    auto* taken = pendingCopy.exchange (nullptr, std::memory_order_acq_rel);

    if (taken == nullptr)
        return;

    // Adopts the slot's reference: the count never passes through zero here.
    ValueTreeCopy::Ptr copy (taken);
    taken->decReferenceCountWithoutDeleting();

    if (criticalRoot.isValid())
    {
        criticalRoot.appendChild (copy->getTree(), nullptr);

        while (criticalRoot.getNumChildren() > 1)
            criticalRoot.removeChild (0, nullptr);
    }

    // The copy replaced goes back with its reference, to be freed off the audio thread at once.
    // One replaced before and not let go yet still has the collector's reference, so dropping it
    // here frees nothing: the collector's next pass does.
    ValueTreeCopy* older = nullptr;

    if (heldCopy != nullptr)
    {
        heldCopy->incReferenceCount();
        older = replacedCopy.exchange (heldCopy.get(), std::memory_order_acq_rel);
    }

    heldCopy = std::move (copy);

    if (older != nullptr)
        older->decReferenceCount();
}

void CriticalThreadValueTree::setCopyProperty (juce::ValueTree copyNode, juce::Identifier name, juce::var value)
{
    copyNode.setProperty (name, value, nullptr);
}
} // namespace qvf

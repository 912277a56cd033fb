#include "qvf_plugin/store/CurrentMirror.h"

#include <algorithm>

namespace qvf
{
CurrentMirror::CurrentMirror (const juce::ValueTree& storeRoot, const juce::Identifier& currentType)
    : root (storeRoot),
      type (currentType)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    rebuild();
    root.addListener (this);
}

CurrentMirror::~CurrentMirror()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    root.removeListener (this);
}

juce::ValueTree CurrentMirror::copyState() const
{
    const juce::ScopedLock guard (lock);
    return mirror.createCopy();
}

void CurrentMirror::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    const auto entry = std::find_if (nodeIndex.begin(), nodeIndex.end(), [&] (const auto& e)
                                     { return e.first == tree; });

    // Outside the live node, or a node the copy has not met yet: one that came with a child whose
    // addition this mirror has still to hear (another listener answered it first), and which the
    // rebuild it brings copies as it then stands.
    if (entry == nodeIndex.end())
        return;

    auto copy = entry->second;
    const juce::ScopedLock guard (lock);

    if (tree.hasProperty (property))
        copy.setProperty (property, tree.getProperty (property), nullptr);
    else
        copy.removeProperty (property, nullptr);
}

void CurrentMirror::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    structureChanged (parent, child.getType());
}

void CurrentMirror::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int)
{
    structureChanged (parent, child.getType());
}

void CurrentMirror::valueTreeChildOrderChanged (juce::ValueTree& parent, int, int)
{
    structureChanged (parent, type);
}

void CurrentMirror::structureChanged (const juce::ValueTree& parent, const juce::Identifier& childType)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    // Under the root, the live node may have been exchanged; below it, the copy's nodes no
    // longer stand where the index says.
    if ((parent == root && childType == type) || isInsideLive (parent))
        rebuild();
}

bool CurrentMirror::isInsideLive (const juce::ValueTree& node) const
{
    return live.isValid() && (node == live || node.isAChildOf (live));
}

void CurrentMirror::rebuild()
{
    live = root.getChildWithName (type);

    auto copy = live.createCopy();
    nodeIndex.clear();

    if (live.isValid())
        indexNodes (live, copy);

    {
        const juce::ScopedLock guard (lock);
        std::swap (mirror, copy);
    }

    // The old copy goes here, outside the lock.
}

void CurrentMirror::indexNodes (const juce::ValueTree& source, const juce::ValueTree& copy)
{
    nodeIndex.emplace_back (source, copy);

    for (int i = 0; i < source.getNumChildren(); ++i)
        indexNodes (source.getChild (i), copy.getChild (i));
}
} // namespace qvf

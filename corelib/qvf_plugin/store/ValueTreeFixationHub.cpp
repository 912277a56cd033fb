#include "qvf_plugin/store/ValueTreeFixationHub.h"

#include "qvf_plugin/store/ValueTreeFixation.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_map>

namespace qvf
{
/** The hubs whose fixations are located from one root. */
struct ValueTreeFixationHub::RootHubs
{
    juce::ValueTree root;
    ValueTreeFixationHub* first = nullptr;                         // every hub of the root
    std::unordered_map<size_t, ValueTreeFixationHub*> firstOnPath; // by the key of their steps
};

namespace
{
// The index of every hub, by root. Message thread only. Made with the first group and freed with
// the last, never by a static destructor: fixations that static objects own may leave it while the
// process is shutting down, and a module unloaded with no hub left holds none of it.
struct HubIndex
{
    std::vector<std::unique_ptr<ValueTreeFixationHub::RootHubs>> groups;
    ValueTreeFixationHub::RootHubs* lastUsed = nullptr; // an instance makes its fixations together
};

HubIndex* hubIndex = nullptr;

ValueTreeFixationHub::RootHubs* findGroup (const juce::ValueTree& root)
{
    if (hubIndex == nullptr)
        return nullptr;

    if (hubIndex->lastUsed != nullptr && hubIndex->lastUsed->root == root)
        return hubIndex->lastUsed;

    for (auto& group : hubIndex->groups)
        if (group->root == root)
            return hubIndex->lastUsed = group.get();

    return nullptr;
}

ValueTreeFixationHub::RootHubs& findOrAddGroup (const juce::ValueTree& root)
{
    if (auto* group = findGroup (root))
        return *group;

    if (hubIndex == nullptr)
        hubIndex = new HubIndex();

    hubIndex->groups.push_back (std::make_unique<ValueTreeFixationHub::RootHubs>());
    hubIndex->groups.back()->root = root;
    return *(hubIndex->lastUsed = hubIndex->groups.back().get());
}

void removeGroup (const ValueTreeFixationHub::RootHubs& group)
{
    jassert (hubIndex != nullptr);

    if (hubIndex->lastUsed == &group)
        hubIndex->lastUsed = nullptr;

    hubIndex->groups.erase (std::find_if (hubIndex->groups.begin(), hubIndex->groups.end(),
                                          [&] (const auto& g)
                                          { return g.get() == &group; }));

    if (hubIndex->groups.empty())
    {
        delete hubIndex;
        hubIndex = nullptr;
    }
}

// The same for locations that take the same steps, whatever property the last step addresses;
// different steps may share a key (the selector value is left out).
size_t pathKeyOf (const ValueTreeLocation& location)
{
    size_t key = location.getElements().size();

    for (const auto& step : location.getElements())
    {
        const auto typeKey = std::hash<const void*>() (step.type.getCharPointer().getAddress());
        const auto selectorKey = std::hash<const void*>() (step.selectProperty.getCharPointer().getAddress());
        key = key * 1000003u ^ typeKey ^ (selectorKey << 1) ^ (size_t) (step.index + 2) ^ (step.indexStep ? 7u : 0u);
    }

    return key;
}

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
    const auto& location = fixation.getLocation();
    auto& group = findOrAddGroup (location.getRoot());
    const auto key = pathKeyOf (location);
    Ptr hub;

    if (nodeToBind.isValid())
        if (const auto found = group.firstOnPath.find (key); found != group.firstOnPath.end())
            for (auto* h = found->second; h != nullptr && hub == nullptr; h = h->nextOnPath)
                if (h->serves (location, nodeToBind))
                    hub = h;

    if (hub == nullptr)
        hub = new ValueTreeFixationHub (nodeToBind, group, key);

    hub->fixations.push_back (&fixation);
    return hub;
}

ValueTreeFixationHub::ValueTreeFixationHub (const juce::ValueTree& nodeToBind, RootHubs& groupToJoin, size_t key)
    : node (nodeToBind),
      group (groupToJoin),
      pathKey (key)
{
    nextOfRoot = group.first;

    if (nextOfRoot != nullptr)
        nextOfRoot->previousOfRoot = this;

    group.first = this;

    auto& firstOnPath = group.firstOnPath[pathKey];
    nextOnPath = firstOnPath;

    if (nextOnPath != nullptr)
        nextOnPath->previousOnPath = this;

    firstOnPath = this;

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

    if (previousOnPath != nullptr)
        previousOnPath->nextOnPath = nextOnPath;
    else if (nextOnPath != nullptr)
        group.firstOnPath[pathKey] = nextOnPath;
    else
        group.firstOnPath.erase (pathKey);

    if (nextOnPath != nullptr)
        nextOnPath->previousOnPath = previousOnPath;

    if (previousOfRoot != nullptr)
        previousOfRoot->nextOfRoot = nextOfRoot;
    else
        group.first = nextOfRoot;

    if (nextOfRoot != nullptr)
        nextOfRoot->previousOfRoot = previousOfRoot;

    if (group.first == nullptr)
        removeGroup (group);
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

    const auto* group = findGroup (root);

    for (auto* hub = group != nullptr ? group->first : nullptr; hub != nullptr; hub = hub->nextOfRoot)
    {
        for (auto* fixation : hub->fixations)
        {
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

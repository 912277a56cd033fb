/*
 * Defines the two subscription kinds and the set that owns them. Each item's constructor adds
 * lambdas that capture this to its fixation's action lists. add keeps an item only when its
 * fixation holds a node, and runAll replays the current state through the same callbacks. Because
 * the lambdas capture this, they must not outlive the item; deleting the item destroys its
 * fixation, which then leaves its hub.
 */
#include "qvf_plugin/store/ValueTreeActions.h"

#include <algorithm>

namespace qvf
{
namespace
{
// One more attempt for an item whose location did not resolve at construction; an item that
// still holds no node could never deliver anything.
template <typename Item>
bool keepIfFixed (std::unique_ptr<Item> item, std::vector<std::unique_ptr<Item>>& list)
{
    if (item == nullptr)
        return false;

    auto& fixation = item->getFixation();

    // tryFix only finds the node of an absolute location whose steps all exist, and it creates
    // nothing; a relative location stays unbound.
    if (! fixation.isFixed())
        fixation.tryFix();

    // The unique_ptr goes out of scope here, so the refused item is deleted and its callback never
    // runs.
    if (! fixation.isFixed())
        return false;

    list.push_back (std::move (item));
    return true;
}

template <typename Item>
void destroyLastFirst (std::vector<std::unique_ptr<Item>>& list)
{
    // Popping from the back destroys the items from the last added to the first, an order the
    // vector's own destructor does not promise.
    while (! list.empty())
        list.pop_back();
}
} // namespace

ValueTreeActions::ActionItem::ActionItem (const ValueTreeLocation& location, const Callback& callbackToUse)
    : callback (callbackToUse),
      property (location.getPropertyName()),
      fixation (location)
{
    // After a re-bind, valueTreeRebound has already given the new node the property as void when
    // it lacked it, so the callback gets the new tree's value or void.
    fixation.refixActions.add ([this]
                               { deliverCurrentValue(); });

    // Only the watched node itself: a property of the same name on a node below it is another
    // setting.
    fixation.propertyActions.add ([this] (juce::ValueTree& tree, const juce::Identifier& name)
                                  {
                                      // The fixation has already filtered by property name;
                                      // comparing the tree drops events from descendants that
                                      // carry the same property.
                                      if (tree == fixation.getNode() && name == property)
                                          callback (tree.getProperty (property)); });
}

void ValueTreeActions::ActionItem::deliverCurrentValue() const
{
    callback (fixation.getNode().getProperty (property));
}

ValueTreeActions::ActionAnyItem::ActionAnyItem (const ValueTreeLocation& location,
                                                const Callback& callbackToUse,
                                                bool includePropertyChanges)
    : includeProperties (includePropertyChanges),
      callback (callbackToUse),
      fixation (location)
{
    // Structural changes anywhere below the node always fire; includeProperties gates only
    // property events.
    fixation.childAddedActions.add ([this] (juce::ValueTree&, juce::ValueTree&)
                                    { fire(); });
    fixation.childRemovedActions.add ([this] (juce::ValueTree&, juce::ValueTree&)
                                      { fire(); });
    fixation.childOrderActions.add ([this] (juce::ValueTree&)
                                    { fire(); });
    fixation.refixActions.add ([this]
                               { fire(); });
    fixation.propertyActions.add ([this] (juce::ValueTree&, const juce::Identifier&)
                                  {
                                      if (includeProperties)
                                          fire(); });
}

ValueTreeActions::~ValueTreeActions()
{
    // Any-items go first, matching the order runAll uses.
    destroyLastFirst (anyItems);
    destroyLastFirst (items);
}

bool ValueTreeActions::add (std::unique_ptr<ActionItem> item)
{
    return keepIfFixed (std::move (item), items);
}

bool ValueTreeActions::add (std::unique_ptr<ActionAnyItem> item)
{
    return keepIfFixed (std::move (item), anyItems);
}

bool ValueTreeActions::remove (const ActionItem* item)
{
    const auto found = std::find_if (items.begin(), items.end(), [item] (const auto& kept)
                                     { return kept.get() == item; });

    if (found == items.end())
        return false;

    // Erasing deletes the item, and with it the fixation, so the lambdas that capture it can no
    // longer run.
    items.erase (found);
    return true;
}

void ValueTreeActions::runAll() const
{
    for (const auto& item : anyItems)
        item->fire();

    for (const auto& item : items)
        item->deliverCurrentValue();
}
} // namespace qvf

#pragma once

#include "qvf_plugin/store/ValueTreeFixation.h"

#include <functional>
#include <memory>
#include <vector>

namespace qvf
{
/** Owns subscriptions to the state tree and ends them with itself.

    Two kinds: an ActionItem receives the new value of one property of one node; an
    ActionAnyItem is told that something under a node changed. Each owns a fixation, so it stays
    subscribed across re-binds: when the tree around its node is replaced, an ActionItem delivers
    the property's value in the new tree and an ActionAnyItem fires once. Callbacks run inside the
    tree change that causes them, or right after a whole-subtree swap has finished.

    Message thread: items are created, added and destroyed there, and their callbacks run on the
    thread that changes the tree (the message thread for the store).
*/
class ValueTreeActions
{
public:
    /** Delivers the value of the property the location addresses. */
    class ActionItem
    {
    public:
        using Callback = std::function<void (const juce::var& value)>;

        /** Resolves the location (creating what is missing) and watches its property. The
            callback is not called here. */
        ActionItem (const ValueTreeLocation& location, const Callback& callback);

        /** Calls the callback with the property's current value (void when the node is gone or
            lacks it). */
        void deliverCurrentValue() const;

        ValueTreeFixation& getFixation() noexcept { return fixation; }
        const ValueTreeFixation& getFixation() const noexcept { return fixation; }

    private:
        const Callback callback;
        const juce::Identifier property;
        ValueTreeFixation fixation;

        JUCE_DECLARE_NON_COPYABLE (ActionItem)
    };

    /** Fires on any change at or below the node the location names. */
    class ActionAnyItem
    {
    public:
        using Callback = std::function<void()>;

        /** Fires for children added, removed or reordered anywhere below the node and for every
            re-bind; for property changes only when includeProperties is true (when the location
            names a property, only changes of a property of that name count). The callback is
            not called here. */
        ActionAnyItem (const ValueTreeLocation& location, const Callback& callback, bool includeProperties);

        void fire() const { callback(); }

        ValueTreeFixation& getFixation() noexcept { return fixation; }
        const ValueTreeFixation& getFixation() const noexcept { return fixation; }

    private:
        const bool includeProperties;
        const Callback callback;
        ValueTreeFixation fixation;

        JUCE_DECLARE_NON_COPYABLE (ActionAnyItem)
    };

    ValueTreeActions() = default;

    /** Deletes the any-items, then the items, each from the last added to the first. */
    ~ValueTreeActions();

    /** Takes an item. One whose fixation holds no node, even after one more attempt that creates
        nothing, is deleted at once and its callback never runs. Returns whether it was kept. */
    bool add (std::unique_ptr<ActionItem> item);
    bool add (std::unique_ptr<ActionAnyItem> item);

    /** Deletes the item if it is one of this set's; its callback never runs again. Returns
        whether it was found. Not to be called from inside runAll. */
    bool remove (const ActionItem* item);

    /** Calls every any-item's callback, then every item's callback with its current value, each
        in order of addition. */
    void runAll() const;

private:
    std::vector<std::unique_ptr<ActionItem>> items;
    std::vector<std::unique_ptr<ActionAnyItem>> anyItems;

    JUCE_DECLARE_NON_COPYABLE (ValueTreeActions)
};
} // namespace qvf

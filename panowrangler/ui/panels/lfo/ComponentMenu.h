#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** A pop-up menu whose items are components: one ItemComponent, made from an item, per entry of
    items, titled with the item's name. The LFO panel holds one, with the shapes as items and the
    shape drawings as components, by value.

    The menu opens asynchronously and its result reaches onSelect (with the chosen index counted
    from 0) through handleMenuResult. An open menu keeps its own components, so changing items
    later leaves it alone. When this object goes while its menu is open, it closes the menu as
    Escape would, and the menu's result step finds it gone and selects nothing: a menu in a window
    of its own would otherwise stay on the screen after the editor that opened it has gone.
    Message thread only. */
template <typename Item, typename ItemComponent>
class ComponentMenu
{
public:
    ComponentMenu() = default;

    ~ComponentMenu() { closeOpenMenu(); }

    /** Opens the menu next to target (in its own window) and returns at once; a menu this object
        opened before closes first. The menu chooses nothing once target is deleted, and closes
        when this object goes: a panel that goes takes its menu with it. */
    void showLfoShapeMenu (juce::Component& target)
    {
        closeOpenMenu();
        auto menu = createMenu();

        if (juce::PopupMenu::MenuItemIterator it (menu); it.next())
            openMenuItem = it.getItem().customComponent.get();

        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (target).withDeletionCheck (target),
                            makeResultStep());
    }

    /** Closes the menu this object opened, choosing nothing, when it still shows. */
    void closeOpenMenu()
    {
        // The menu's window is the modal component that holds its items; Escape is its own way out.
        for (auto* c = openMenuItem.getComponent(); c != nullptr; c = c->getParentComponent())
        {
            if (c->isCurrentlyModal (false))
            {
                c->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
                break;
            }
        }

        openMenuItem = nullptr;
    }

    /** The menu as it would open now: one custom item per entry, with ids counting from 1. */
    juce::PopupMenu createMenu() const
    {
        juce::PopupMenu menu;
        int itemId = 0;

        for (const auto& item : items)
            menu.addCustomItem (++itemId, std::make_unique<ItemComponent> (item), nullptr, item.getName());

        return menu;
    }

    /** The result step handed to the open menu: it reaches this object only while it exists. */
    std::function<void (int)> makeResultStep()
    {
        return [menu = juce::WeakReference<ComponentMenu> (this)] (int result)
        {
            if (auto* owner = menu.get())
                owner->handleMenuResult (result);
        };
    }

    /** A menu result (item id, 0 when dismissed): an id of an item calls onSelect with its index;
        anything else calls nothing. */
    void handleMenuResult (int result)
    {
        const auto index = result - 1;

        if ((size_t) (unsigned) index < items.size() && onSelect != nullptr)
            onSelect (index);
    }

    /** Called with the chosen item's index, counted from 0. */
    std::function<void (int)> onSelect;

    /** One menu item per element, in order. */
    std::vector<Item> items;

private:
    // An item of the menu opened last: it lives, inside the menu's window, while that menu does.
    juce::Component::SafePointer<juce::Component> openMenuItem;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ComponentMenu)
    JUCE_DECLARE_NON_COPYABLE (ComponentMenu)
};

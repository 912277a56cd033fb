#pragma once

#include "support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf::test
{
/** Reaches the items of the pop-up menus on screen through their accessibility handlers, as a
    screen reader would: lists their texts and presses one, so the menu's own callback runs.
    Message thread. */
namespace PopupMenuAccess
{
namespace detail
{
inline void collect (juce::Component& component, juce::Array<juce::AccessibilityHandler*>& found)
{
    if (auto* handler = component.getAccessibilityHandler())
        if (handler->getRole() == juce::AccessibilityRole::menuItem)
            found.add (handler);

    for (auto* child : component.getChildren())
        collect (*child, found);
}

inline juce::Array<juce::AccessibilityHandler*> menuItems()
{
    juce::Array<juce::AccessibilityHandler*> found;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window != nullptr && window->isVisible())
            collect (*window, found);

    return found;
}
} // namespace detail

/** The texts of the items of every menu window showing, top to bottom. */
inline juce::StringArray itemTexts()
{
    juce::StringArray texts;

    for (auto* handler : detail::menuItems())
        texts.add (handler->getTitle());

    return texts;
}

/** True once a menu is showing (the menu opens its window without blocking). */
inline bool waitForMenu()
{
    return pumpUntil ([]
                      { return ! detail::menuItems().isEmpty(); });
}

/** Presses the first showing item with the text; false when there is none. */
inline bool press (const juce::String& text)
{
    for (auto* handler : detail::menuItems())
        if (handler->getTitle() == text)
            return handler->getActions().invoke (juce::AccessibilityActionType::press);

    return false;
}

/** Closes every menu (their callbacks see 0) and lets the closing run. */
inline void dismissAll()
{
    juce::PopupMenu::dismissAllActiveMenus();
    pumpUntil ([]
               { return detail::menuItems().isEmpty(); });
}
} // namespace PopupMenuAccess
} // namespace qvf::test

#include "qvf_plugin/xci/focus/WindowKeys.h"

#include "qvf_plugin/xci/focus/SeenFocusTraverser.h"

#include <algorithm>

namespace qvf
{
namespace
{
/** A label edited in place holds the focus in a text editor of its own: Tab goes on from the
    label, as JUCE's own traversal of labels does. */
juce::Component* tabStopOf (juce::Component* component)
{
    if (dynamic_cast<juce::TextEditor*> (component) != nullptr)
        if (auto* label = dynamic_cast<juce::Label*> (component->getParentComponent()))
            return label;

    return component;
}

/** What may take the focus inside the container, in JUCE's order, and inside each focus
    container nested in it that JUCE lists (one that wants the focus itself, as a property panel's
    scrolling area and a label do): JUCE's own Tab goes round the innermost container, a window's
    goes through all of them. */
void collectTabStops (juce::Component& container, std::vector<juce::Component*>& stops, VisibleArea& areas)
{
    juce::KeyboardFocusTraverser order;

    for (auto* component : order.getAllComponents (&container))
    {
        if (tabStopOf (component) == component && SeenFocusTraverser::mayTakeFocus (*component, areas))
            stops.push_back (component);

        if (component->isKeyboardFocusContainer())
            collectTabStops (*component, stops, areas);
    }
}

/** Gives the focus as JUCE's Tab does: a component open for input that holds the others (a
    label being edited after a click) is asked to end that first, and a label edited on a click
    opens its editor (JUCE opens it only for a focus that came by Tab, which no public call
    gives). */
void giveFocusByTab (juce::Component& component)
{
    if (component.isCurrentlyBlockedByAnotherModalComponent())
    {
        const juce::Component::SafePointer<juce::Component> next (&component);

        if (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->inputAttemptWhenModal();

        if (next == nullptr || next->isCurrentlyBlockedByAnotherModalComponent())
            return;
    }

    if (auto* label = dynamic_cast<juce::Label*> (&component); label != nullptr && label->isEditableOnSingleClick())
    {
        // An editor that lost the focus a moment ago closes only once JUCE's message of the loss
        // arrives: a quick Tab back finds it still open.
        if (auto* open = label->getCurrentTextEditor())
        {
            open->grabKeyboardFocus();
            return;
        }

        // The label makes itself modal while its editor is open, which would swallow the next
        // click in the window and hold the next Tab; losing the focus still commits and closes it.
        label->showEditor();
        label->exitModalState (0);
    }
    else
        component.grabKeyboardFocus();
}
} // namespace

bool WindowKeys::handle (juce::Component& window, const juce::KeyPress& key)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto mods = key.getModifiers();

    if (key.getKeyCode() == juce::KeyPress::tabKey && ! mods.isCommandDown() && ! mods.isAltDown())
    {
        moveFocusAround (window, ! mods.isShiftDown());
        return true;
    }

    if (key == juce::KeyPress (juce::KeyPress::spaceKey))
    {
        auto* button = dynamic_cast<juce::Button*> (juce::Component::getCurrentlyFocusedComponent());

        if (button != nullptr && window.isParentOf (button) && SeenFocusTraverser::mayTakeFocus (*button))
        {
            button->triggerClick();
            return true;
        }
    }

    return false;
}

bool WindowKeys::moveFocusAround (juce::Component& window, bool forwards)
{
    JUCE_ASSERT_MESSAGE_THREAD

    std::vector<juce::Component*> all;
    VisibleArea areas;
    collectTabStops (window, all, areas);

    if (all.empty())
        return false;

    const auto at = std::find (all.begin(), all.end(), tabStopOf (juce::Component::getCurrentlyFocusedComponent()));
    juce::Component* next = nullptr;

    if (at == all.end())
        next = forwards ? all.front() : all.back();
    else if (forwards)
        next = std::next (at) != all.end() ? *std::next (at) : all.front();
    else
        next = at != all.begin() ? *std::prev (at) : all.back();

    giveFocusByTab (*next);
    return true;
}
} // namespace qvf

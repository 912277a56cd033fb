#include "qvf_plugin/xci/focus/SeenFocusTraverser.h"

#include "qvf_plugin/xci/focus/VisibleArea.h"

#include <algorithm>

namespace qvf
{
bool SeenFocusTraverser::mayTakeFocus (const juce::Component& component)
{
    if (! component.getWantsKeyboardFocus() || ! component.isEnabled() || ! VisibleArea::isSeen (component))
        return false;

    return dynamic_cast<const juce::Button*> (&component) == nullptr || component.hasFocusOutline();
}

juce::Component* SeenFocusTraverser::getNextComponent (juce::Component* current)
{
    auto* next = juce::KeyboardFocusTraverser::getNextComponent (current);

    while (next != nullptr && ! mayTakeFocus (*next))
        next = juce::KeyboardFocusTraverser::getNextComponent (next);

    return next;
}

juce::Component* SeenFocusTraverser::getPreviousComponent (juce::Component* current)
{
    auto* previous = juce::KeyboardFocusTraverser::getPreviousComponent (current);

    while (previous != nullptr && ! mayTakeFocus (*previous))
        previous = juce::KeyboardFocusTraverser::getPreviousComponent (previous);

    return previous;
}

// JUCE's getDefaultComponent takes the first of these.
std::vector<juce::Component*> SeenFocusTraverser::getAllComponents (juce::Component* parentComponent)
{
    auto all = juce::KeyboardFocusTraverser::getAllComponents (parentComponent);
    all.erase (std::remove_if (all.begin(), all.end(), [] (const juce::Component* c)
                               { return ! mayTakeFocus (*c); }),
               all.end());
    return all;
}
} // namespace qvf

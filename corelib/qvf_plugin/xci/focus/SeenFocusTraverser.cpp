#include "qvf_plugin/xci/focus/SeenFocusTraverser.h"

#include <algorithm>

namespace qvf
{
bool SeenFocusTraverser::mayTakeFocus (const juce::Component& component)
{
    VisibleArea areas;
    return mayTakeFocus (component, areas);
}

bool SeenFocusTraverser::mayTakeFocus (const juce::Component& component, VisibleArea& areas)
{
    if (! component.getWantsKeyboardFocus() || ! component.isEnabled() || ! areas.sees (component))
        return false;

    const bool showsNoFocusOfItsOwn = dynamic_cast<const juce::Button*> (&component) != nullptr
                                      || dynamic_cast<const juce::Viewport*> (&component) != nullptr;
    return ! showsNoFocusOfItsOwn || component.hasFocusOutline();
}

juce::Component* SeenFocusTraverser::step (juce::Component* current, bool forwards)
{
    auto* container = current != nullptr ? current->findKeyboardFocusContainer() : nullptr;

    if (container == nullptr)
        return nullptr;

    const auto order = juce::KeyboardFocusTraverser::getAllComponents (container);
    const auto size = (std::ptrdiff_t) order.size();
    const std::ptrdiff_t direction = forwards ? 1 : -1;
    auto index = std::distance (order.begin(), std::find (order.begin(), order.end(), current));

    if (index == size)
    {
        // The current component wants no focus itself: JUCE's order says where it stands.
        auto* next = forwards ? juce::KeyboardFocusTraverser::getNextComponent (current)
                              : juce::KeyboardFocusTraverser::getPreviousComponent (current);
        index = std::distance (order.begin(), std::find (order.begin(), order.end(), next));

        if (next == nullptr || index == size)
            return nullptr;
    }
    else
    {
        index += direction;
    }

    VisibleArea areas;

    for (; index >= 0 && index < size; index += direction)
        if (mayTakeFocus (*order[(size_t) index], areas))
            return order[(size_t) index];

    return nullptr;
}

juce::Component* SeenFocusTraverser::getNextComponent (juce::Component* current)
{
    return step (current, true);
}

juce::Component* SeenFocusTraverser::getPreviousComponent (juce::Component* current)
{
    return step (current, false);
}

// JUCE's getDefaultComponent takes the first of these.
std::vector<juce::Component*> SeenFocusTraverser::getAllComponents (juce::Component* parentComponent)
{
    auto all = juce::KeyboardFocusTraverser::getAllComponents (parentComponent);
    VisibleArea areas;
    all.erase (std::remove_if (all.begin(), all.end(), [&areas] (const juce::Component* c)
                               { return ! mayTakeFocus (*c, areas); }),
               all.end());
    return all;
}
} // namespace qvf

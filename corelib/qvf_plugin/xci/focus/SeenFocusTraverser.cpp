#include "qvf_plugin/xci/focus/SeenFocusTraverser.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace qvf
{
namespace
{
/** Where a child stands among its siblings in JUCE's order of the keyboard focus, copied from the
    sort in juce_FocusTraverser.cpp (on cmake/JuceFollowedFiles.txt): those with an explicit focus
    order first, the lowest first; then those always on top; then from the top down and, at the
    same height, from the left; the parent's order last. FocusTraverser's header says left to right
    before top to bottom; its sort does otherwise, and this follows what the sort does. */
auto placeAmongSiblings (const juce::Component& child)
{
    const auto explicitOrder = child.getExplicitFocusOrder();
    const auto* parent = child.getParentComponent();
    return std::make_tuple (explicitOrder > 0 ? explicitOrder : std::numeric_limits<int>::max(),
                            child.isAlwaysOnTop() ? 0 : 1, child.getY(), child.getX(),
                            parent != nullptr ? parent->getIndexOfChildComponent (&child) : 0);
}

int depthOf (const juce::Component& component)
{
    int depth = 0;

    for (auto* c = component.getParentComponent(); c != nullptr; c = c->getParentComponent())
        ++depth;

    return depth;
}

/** Whether the first component comes before the second in JUCE's order of the keyboard focus
    inside a container that holds both, whether or not either is in that order now (disabled,
    hidden or wanting no focus). */
bool comesBefore (const juce::Component& first, const juce::Component& second)
{
    // The two, or their parents at the same depth, until they are siblings: a parent comes before
    // what it holds, as JUCE lists a parent before its children.
    const auto* a = &first;
    const auto* b = &second;

    for (auto depthA = depthOf (first), depthB = depthOf (second); depthA != depthB;)
    {
        if (depthA > depthB)
        {
            a = a->getParentComponent();
            --depthA;
        }
        else
        {
            b = b->getParentComponent();
            --depthB;
        }
    }

    if (a == b)
        return a == &first && &first != &second;

    while (a->getParentComponent() != b->getParentComponent())
    {
        a = a->getParentComponent();
        b = b->getParentComponent();
    }

    return placeAmongSiblings (*a) < placeAmongSiblings (*b);
}
} // namespace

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
        // The current component is not in the order: it wants no focus itself (a panel Tab goes
        // on from), or it has left the order since it took the focus (disabled, hidden, or
        // wanting it no more). Tab goes on from where it stands.
        index = std::distance (order.begin(), std::find_if (order.begin(), order.end(), [current] (const juce::Component* c)
                                                            { return comesBefore (*current, *c); }));

        if (! forwards)
            --index;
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

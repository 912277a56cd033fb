#include "qvf_plugin/xci/focus/WindowKeys.h"

#include "qvf_plugin/xci/focus/SeenFocusTraverser.h"

#include <algorithm>

namespace qvf
{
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

    SeenFocusTraverser traverser;
    const auto all = traverser.getAllComponents (&window);

    if (all.empty())
        return false;

    const auto at = std::find (all.begin(), all.end(), juce::Component::getCurrentlyFocusedComponent());
    juce::Component* next = nullptr;

    if (at == all.end())
        next = forwards ? all.front() : all.back();
    else if (forwards)
        next = std::next (at) != all.end() ? *std::next (at) : all.front();
    else
        next = at != all.begin() ? *std::prev (at) : all.back();

    next->grabKeyboardFocus();
    return true;
}
} // namespace qvf

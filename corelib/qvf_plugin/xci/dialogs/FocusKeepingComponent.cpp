#include "qvf_plugin/xci/dialogs/FocusKeepingComponent.h"

namespace qvf
{
FocusKeepingComponent::FocusKeepingComponent()
{
    // Tab moves between the field and the other children without leaving for what is behind.
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    setWantsKeyboardFocus (true);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

FocusKeepingComponent::~FocusKeepingComponent()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void FocusKeepingComponent::focusField()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! focusFieldIfShowing())
        grabKeyboardFocus();
}

void FocusKeepingComponent::focusGained (FocusChangeType)
{
    focusFieldIfShowing();
}

bool FocusKeepingComponent::keyPressed (const juce::KeyPress& key)
{
    return key.getKeyCode() != juce::KeyPress::tabKey;
}

void FocusKeepingComponent::globalFocusChanged (juce::Component* focused)
{
    if (focused == nullptr || ! isShowing() || focused == this || isParentOf (focused)
        || focused->getTopLevelComponent() != getTopLevelComponent())
        return;

    for (auto* c = focused; c != nullptr; c = c->getParentComponent())
        if (auto* other = dynamic_cast<FocusKeepingComponent*> (c); other != nullptr && other->isShowing())
            return;

    if (! isBehindAnother())
        focusField();
}

bool FocusKeepingComponent::isBehindAnother() const
{
    const auto* parent = getParentComponent();

    if (parent == nullptr)
        return false;

    for (int i = parent->getIndexOfChildComponent (this) + 1; i < parent->getNumChildComponents(); ++i)
        if (auto* other = dynamic_cast<FocusKeepingComponent*> (parent->getChildComponent (i)); other != nullptr && other->isShowing())
            return true;

    return false;
}
} // namespace qvf

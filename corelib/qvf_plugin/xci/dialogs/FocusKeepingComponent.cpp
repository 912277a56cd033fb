#include "qvf_plugin/xci/dialogs/FocusKeepingComponent.h"

#include "qvf_plugin/xci/focus/SeenFocusTraverser.h"
#include "qvf_plugin/xci/focus/WindowFocus.h"
#include "qvf_plugin/xci/focus/WindowKeys.h"

namespace qvf
{
FocusKeepingComponent::FocusKeepingComponent()
{
    // Tab moves among the field and the buttons without leaving for what is behind (WindowKeys).
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    setWantsKeyboardFocus (true);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

FocusKeepingComponent::~FocusKeepingComponent()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    handFocusBack();
}

void FocusKeepingComponent::setVisible (bool shouldBeVisible)
{
    if (! shouldBeVisible)
        handFocusBack();

    juce::Component::setVisible (shouldBeVisible);
}

void FocusKeepingComponent::rememberFocusBefore()
{
    auto* focused = getCurrentlyFocusedComponent();

    // While another window (a pop-up menu's) holds the system's focus, no component holds it: the
    // one that held it is the one the window gives it back to, unless that is the window itself.
    if (auto* peer = getPeer(); focused == nullptr && peer != nullptr)
        if (auto* last = peer->getLastFocusedSubcomponent(); last != &peer->getComponent())
            focused = last;

    if (focusBeforeNoted || focused == this || isParentOf (focused))
        return;

    focusBefore = focused;
    focusBeforeNoted = true;
}

void FocusKeepingComponent::handFocusBack()
{
    auto* before = focusBefore.getComponent();
    const bool noted = focusBeforeNoted;
    focusBefore = nullptr;
    focusBeforeNoted = false;

    // Focus the user moved elsewhere stays there.
    if (! noted || ! hasKeyboardFocus (true))
        return;

    // Without a component to go back to, JUCE hands the focus to the parent as this hides or
    // goes; the editor takes it there, so no button of it answers the next Return.
    if (before != nullptr && before->isShowing() && before->getTopLevelComponent() == getTopLevelComponent())
        before->grabKeyboardFocus();
}

void FocusKeepingComponent::focusField()
{
    JUCE_ASSERT_MESSAGE_THREAD

    rememberFocusBefore();

    if (! focusFieldIfShowing())
        grabKeyboardFocus();

    // Taking the focus while the window lacked it (a pop-up menu window takes it on a click) asked
    // the system to focus the window again, and JUCE set the field's focus at once. The system's
    // answer arrives later, and on it the window would give its focus back to the component that
    // held it when the window last lost it, not to the field; keys that arrive with the answer
    // would reach that component before the field could take the focus back. The same answer may
    // still be on its way when the window already holds the focus again (taken back as a menu
    // closed, PassingWindowFocusReturn), so the window notes the field whenever it may hand the
    // focus elsewhere. Nothing happens when the system refused the window the focus: another
    // application holds it.
    WindowFocus::settleOn (*this);
}

void FocusKeepingComponent::focusGained (FocusChangeType)
{
    focusFieldIfShowing();
}

bool FocusKeepingComponent::keyPressed (const juce::KeyPress& key)
{
    WindowKeys::handle (*this, key);
    return true;
}

bool FocusKeepingComponent::keyStateChanged (bool)
{
    // JUCE's buttons behind, and those registered for shortcuts, watch the keys' states from the
    // window's top: none of them hears a key pressed here.
    return true;
}

std::unique_ptr<juce::ComponentTraverser> FocusKeepingComponent::createKeyboardFocusTraverser()
{
    return std::make_unique<SeenFocusTraverser>();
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

#include "qvf_plugin/xci/focus/KeyboardFocusGuard.h"

#include "qvf_plugin/xci/focus/SeenFocusTraverser.h"

namespace qvf
{
KeyboardFocusGuard::KeyboardFocusGuard (juce::Component& rootToGuard)
    : root (rootToGuard)
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
    root.addMouseListener (this, true);
}

KeyboardFocusGuard::~KeyboardFocusGuard()
{
    watchKeysOf (nullptr);
    root.removeMouseListener (this);
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

bool KeyboardFocusGuard::enforce()
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (focused == nullptr || ! root.isParentOf (focused) || SeenFocusTraverser::mayTakeFocus (*focused))
        return false;

    for (auto* c = focused->getParentComponent(); c != nullptr; c = c->getParentComponent())
    {
        if (SeenFocusTraverser::mayTakeFocus (*c))
        {
            c->grabKeyboardFocus();
            return juce::Component::getCurrentlyFocusedComponent() != focused;
        }

        if (c == &root)
            break;
    }

    focused->giveAwayKeyboardFocus();
    return true;
}

void KeyboardFocusGuard::globalFocusChanged (juce::Component* focused)
{
    if (enforce())
        return;

    watchKeysOf (focused != nullptr && root.isParentOf (focused) ? focused : nullptr);
}

void KeyboardFocusGuard::mouseDown (const juce::MouseEvent&)
{
    enforce();
}

bool KeyboardFocusGuard::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    if (origin == nullptr || origin != watched.getComponent() || SeenFocusTraverser::mayTakeFocus (*origin))
        return false;

    auto* peer = origin->getPeer();

    // The key goes where the focus now is, through the window as any key does; where it could
    // not move, the key ends here.
    if (! enforce() || peer == nullptr || juce::Component::getCurrentlyFocusedComponent() == origin)
        return true;

    watchKeysOf (juce::Component::getCurrentlyFocusedComponent());
    peer->handleKeyPress (key);
    return true;
}

void KeyboardFocusGuard::watchKeysOf (juce::Component* focused)
{
    if (watched.getComponent() == focused)
        return;

    if (auto* previous = watched.getComponent())
        previous->removeKeyListener (this);

    watched = focused;

    if (focused != nullptr)
        focused->addKeyListener (this);
}
} // namespace qvf

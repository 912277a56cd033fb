#include "qvf_plugin/xci/focus/WindowFocus.h"

#include <algorithm>
#include <vector>

namespace qvf
{
namespace
{
/** The settlements waiting for their window's gain, and the one listener to JUCE's focus
    notices that ends them; it listens only while one waits. Deleted when JUCE shuts down. */
class Settlements : private juce::FocusChangeListener,
                    public juce::DeletedAtShutdown
{
public:
    ~Settlements() override
    {
        stopListening();
        clearSingletonInstance();
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED (Settlements, false)

    void add (juce::Component& settled, juce::Component& handedBackTo)
    {
        pending.erase (std::remove_if (pending.begin(), pending.end(), [&settled] (const Settlement& s)
                                       { return s.settled == nullptr || s.settled == &settled; }),
                       pending.end());
        pending.push_back ({ &settled, &handedBackTo });

        if (! listening)
            juce::Desktop::getInstance().addFocusChangeListener (this);

        listening = true;
    }

private:
    struct Settlement
    {
        juce::Component::SafePointer<juce::Component> settled, handedBackTo;
    };

    void globalFocusChanged (juce::Component* focused) override
    {
        // Taken out first: the grab below brings a notice of its own.
        const auto waiting = std::move (pending);
        pending.clear();

        for (const auto& s : waiting)
        {
            auto* settled = s.settled.getComponent();

            if (settled == nullptr)
                continue;

            if (focused == settled || settled->isParentOf (focused))
            {
                pending.push_back (s); // the window's gain is still to come
                continue;
            }

            // The window handed its focus back to the component it noted at its last loss.
            if (focused != nullptr && focused == s.handedBackTo.getComponent() && settled->isShowing())
                settled->grabKeyboardFocus();
        }

        if (pending.empty())
            stopListening();
    }

    void stopListening()
    {
        if (listening)
            juce::Desktop::getInstance().removeFocusChangeListener (this);

        listening = false;
    }

    std::vector<Settlement> pending;
    bool listening = false;
};

JUCE_IMPLEMENT_SINGLETON (Settlements)
} // namespace

void WindowFocus::give (juce::Component& component)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! component.isShowing())
        return;

    component.grabKeyboardFocus();
    settleOn (component);
}

void WindowFocus::settleOn (juce::Component& component)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* peer = component.getPeer();

    if (peer == nullptr || ! component.hasKeyboardFocus (true))
        return;

    // The component the window noted at its last loss, when it is another one; the window's own
    // component is what the peer names when it noted none that still shows.
    auto* noted = peer->getLastFocusedSubcomponent();

    if (noted == nullptr || noted == &peer->getComponent() || noted == &component || component.isParentOf (noted))
        return;

    Settlements::getInstance()->add (component, *noted);
}
} // namespace qvf

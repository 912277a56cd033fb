#include "qvf_plugin/store/Current.h"

#include "qvf_core/LogMessage.h"
#include "qvf_plugin/store/PluginParameterDatabase.h"

namespace qvf
{
namespace
{
// Releases the hold however the exchange ends, so that a throwing callback cannot leave every
// observer of the process recording for good.
struct ScopedHold
{
    ScopedHold() { sharedFlag.hold(); }
    ~ScopedHold() { sharedFlag.release(); }

    JUCE_DECLARE_NON_COPYABLE (ScopedHold)
};
} // namespace

Current::Current (const juce::ValueTree& storeRoot)
    : currentFixation (ValueTreeLocation (path, storeRoot))
{
}

bool Current::swapTree (ValueTreeFixation&,
                        juce::ValueTree node,
                        juce::ValueTree newTree,
                        const std::function<void()>& callback)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto parent = node.getParent();

    if (! parent.isValid() || ! newTree.isValid())
        return false;

    // A tree still attached elsewhere, or one that contains the parent, cannot take the node's
    // place; detach or copy it first.
    jassert (newTree == node || newTree.getParent() == parent || ! newTree.getParent().isValid());
    jassert (! parent.isAChildOf (newTree) && parent != newTree);

    {
        ScopedHold hold;

        if (newTree != node)
        {
            if (newTree.getParent() != parent)
                parent.appendChild (newTree, nullptr);

            parent.removeChild (node, nullptr);
        }

        if (callback)
            callback();
    }

    return true;
}

bool Current::replaceWith (juce::ValueTree newCurrent)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto& node = getNode();

    // Anything else would leave a stray child in the store while "/current" is re-created empty:
    // the live state would be lost.
    if (! newCurrent.isValid() || newCurrent.getType() != node.getType())
    {
        QVF_LOG_MESSAGE (LogLevel::error, "Cannot use a tree of type \"%s\" as the plug-in state.",
                         newCurrent.isValid() ? newCurrent.getType().toString() : juce::String ("(none)"));
        return false;
    }

    const auto storeRoot = currentFixation.getLocation().getRoot();

    return swapTree (currentFixation, node, newCurrent, [storeRoot]
                     {
        auto root = storeRoot;
        PluginParameterDatabase::ensureDefinedParameterNodes (root); });
}
} // namespace qvf

/*
 * Builds the manager window around this component and keeps one view for the current target. The
 * constructor registers the open message, sets the window's content and looks, and shows a view
 * for the default target when there is one. An opening message that names another target replaces
 * the view. configure takes the row height and passes it on to a ListView, and errors go out
 * through the router.
 */
#include "qvf_plugin/xci/windows/manager/XciConfigurationManagerView.h"

#include "qvf_plugin/interthread/MessageNames.h"
#include "qvf_plugin/interthread/Msg.h"
#include "qvf_plugin/presets/ConfigurationTargetList.h"
#include "qvf_plugin/xci/context/PostErrorNotification.h"
#include "qvf_plugin/xci/looks/ColourScheme.h"
#include "qvf_plugin/xci/windows/manager/ListView.h"

namespace qvf
{
namespace
{
ConfigurationTarget* findTarget (const ObjConfig& context, const juce::String& instanceTag)
{
    // Null when the context has no target list or no target has the tag.
    return context.configurationTargets != nullptr ? context.configurationTargets->findByInstanceTag (instanceTag) : nullptr;
}
} // namespace

XciConfigurationManagerView::XciConfigurationManagerView (ObjConfig& context)
    : XmlComponentInterface (context),
      messageHandler (*context.routerProxy)
{
    // A product without a preset target gets an empty window rather than a broken one.
    target = findTarget (config, defaultInstanceTag);

    messageHandler.insertHandler (MessageNames::openPresetManager, "Open the manager", [this] (const Msg& message)
                                  { openForInstanceTag (message.value.toString()); });

    window.setContent (this);
    // Lays out the window now that it holds its content.
    window.resized();

    if (target != nullptr)
        window.title = target->getName();

    window.backgroundColour = schemeBackground.withMultipliedBrightness (frameBrightness);
    window.repaint();

    showView (target);
}

XciConfigurationManagerView::~XciConfigurationManagerView()
{
    // The view, a child of this component, goes first; then the window lets go of this component
    // before it is destroyed.
    view.reset();
    window.setContent (nullptr);
}

void XciConfigurationManagerView::configure()
{
    const auto value = definition.getAttribute (rowHeightAttribute);

    // Only numbers and strings are read; any other value leaves the height as it was.
    if (! (value.isInt() || value.isInt64() || value.isDouble() || value.isString()))
        return;

    // Text that is no number reads as 0 and is refused with the other small heights.
    const auto height = float (double (value));

    // Strictly above 8: 8 itself is refused and 8.5 is taken, while a refused value keeps the
    // current height.
    if (height > minimumRowHeight)
    {
        rowHeight = height;

        // Only a ListView applies the new height at once.
        if (auto* listView = dynamic_cast<ListView*> (view.get()))
            listView->updateRowHeight();
    }
}

void XciConfigurationManagerView::resized()
{
    if (view != nullptr)
        view->setBounds (getLocalBounds());
}

void XciConfigurationManagerView::showView (ConfigurationTarget* newTarget)
{
    // The old view goes before the target changes, closing its pending dialogs; a null target
    // leaves no view at all.
    view.reset();
    target = newTarget;

    if (target == nullptr)
        return;

    view = std::make_unique<ListView> (this, target);
    addAndMakeVisible (*view);
    // Gives the new view this component's bounds.
    resized();
}

void XciConfigurationManagerView::openForInstanceTag (const juce::String& instanceTag)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* found = findTarget (config, instanceTag);

    if (found == nullptr)
        return;

    // The same target keeps its view, with the folder and selection the user left.
    if (found != target)
        showView (found);

    window.setVisible (true);
    // found is not null here, so target is not either.
    window.title = target->getName();
    window.repaint();
}

void XciConfigurationManagerView::postError (const juce::String& text)
{
    // Without a router the error is dropped.
    if (config.routerProxy != nullptr)
        postErrorNotification (*config.routerProxy, text);
}
} // namespace qvf

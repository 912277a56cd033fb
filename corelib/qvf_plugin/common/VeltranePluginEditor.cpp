#include "qvf_plugin/common/VeltranePluginEditor.h"

#include "qvf_core/CrashSubmitter.h"
#include "qvf_core/LogMessage.h"
#include "qvf_plugin/xci/designer/ComponentDesigner.h"
#include "qvf_plugin/xci/focus/SeenFocusTraverser.h"
#include "qvf_plugin/xci/looks/ColourScheme.h"

#include <cmath>

namespace qvf
{
namespace
{
constexpr const char* objConfigLabel = "ObjConfig";

/** Missing or void: the setting was never answered. */
bool isUnset (const juce::var& value)
{
    return value.isVoid();
}

void setDefault (juce::ValueTree settings, const char* name, const juce::var& value)
{
    if (isUnset (settings[name]))
        settings.setProperty (name, value, nullptr);
}

/** Where a pointer let go outside every window of the process is taken to be: off every screen,
    so no drop target or component lies under it. */
const juce::Point<float> offEveryScreen { -100000.0f, -100000.0f };

/** Tells the window that the pointer is at the point of the screen with no button held, as the
    system would with a move or a release there. */
void tellWindowPointerIsAt (juce::ComponentPeer& peer, const juce::MouseInputSource& source, juce::Point<float> screenPosition)
{
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
    peer.handleMouseEvent (source.getType(), peer.globalToLocal (screenPosition), juce::ModifierKeys::currentModifiers,
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                           juce::Time::currentTimeMillis(), {}, source.getIndex());
}

/** Lets go of every pointer held down on the editor or its children, through the window it
    shows in, as if it were let go outside every window. A window closed in the middle of a drag
    never sees the release, which goes to no window of ours; without this JUCE would take the
    pointer as held down still, and the next press, in any window of the process, would count as
    part of that drag and be lost. */
void letGoOfPointersOn (juce::Component& editor)
{
    auto* peer = editor.getPeer();

    if (peer == nullptr)
        return;

    for (const auto& source : juce::Desktop::getInstance().getMouseSources())
    {
        auto* held = source.getComponentUnderMouse();

        if (source.isDragging() && held != nullptr && (held == &editor || editor.isParentOf (held)))
            tellWindowPointerIsAt (*peer, source, offEveryScreen);
    }
}

/** Tells the editor's window where the mouse pointer really is. A window that changed size under
    a pointer that stayed put sees no move, and JUCE, which then looks again for the component
    under the pointer, looks where the pointer was last seen: a component that has since come
    there would show as under the pointer. Nothing is told during a drag, which follows the
    pointer itself. */
void notePointerWhereItIs (juce::Component& editor)
{
    auto* peer = editor.getPeer();
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource();

    if (peer != nullptr && editor.isShowing() && mouse.isMouse() && ! mouse.isDragging())
        tellWindowPointerIsAt (*peer, mouse, mouse.getScreenPosition());
}

/** Gives the shared look its editor roles before anything of the editor is built (the processor
    keeps the look alive, so the reference taken here is never the last). */
VeltraneProcessor& withEditorLook (VeltraneProcessor& processor)
{
    juce::SharedResourcePointer<LookAndFeelQV>()->takeEditorRoles();
    return processor;
}
} // namespace

VeltranePluginEditor::VeltranePluginEditor (VeltraneProcessor& processorToUse,
                                            juce::ComponentBoundsConstrainer* constrainerToUse)
    : juce::AudioProcessorEditor (withEditorLook (processorToUse)),
      routerProxy (processorToUse.router),
      errorMessageManager (holdingComponent, routerProxy),
      streamListenerManager (&processorToUse.audioStreams),
      veltraneProcessor (processorToUse),
      constrainer (constrainerToUse)
{
    JUCE_ASSERT_MESSAGE_THREAD

    objConfig.label = objConfigLabel;
    objConfig.routerProxy = &routerProxy;
    objConfig.store = &processorToUse.store;
    objConfig.processor = &processorToUse;
    objConfig.configurationTargets = &processorToUse.configurationTargets;
    objConfig.streamListenerManager = &streamListenerManager;

    // Consent: asked while unanswered, on every opening; only a stored true is consent.
    const auto consent = getSettings()[sendCrashReportsSetting];

    if (isUnset (consent))
        createSendUsageDataDialog();

    const bool consentGiven = ! isUnset (consent) && (bool) consent;
    errorMessageManager.setSendCrashReports (consentGiven);

    if (consentGiven)
        submitNewCrashReports();

    // The editor and its widget tree hold the keys themselves: a click on a widget that takes no
    // focus, or a dialog closing with nothing to give the focus back to, leaves it here rather
    // than on the first button JUCE would pick, which would answer the next Return. Tab moves
    // only among the editor's own components, by the framework's rule.
    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    holdingComponent.setWantsKeyboardFocus (true);
    addAndMakeVisible (holdingComponent);

    if (constrainer != nullptr)
    {
        resizeCorner = std::make_unique<juce::ResizableCornerComponent> (this, constrainer);
        addAndMakeVisible (*resizeCorner);
        resized();
    }

    holdingComponent.setSize (getWidth(), getHeight());
    setComponentID (editorComponentId);
}

VeltranePluginEditor::~VeltranePluginEditor()
{
    // Every widget is still here to see its drag end.
    letGoOfPointersOn (*this);

    // The look-and-feel outlives this editor (the processor holds it too), but no component of
    // ours may point at it once our reference is gone.
    holdingComponent.setLookAndFeel (nullptr);
}

juce::ValueTree VeltranePluginEditor::getSettings() const
{
    return veltraneProcessor.store.getGlobalConfig().getConfigTree();
}

juce::AttributedString VeltranePluginEditor::makeConsentText()
{
    juce::AttributedString text;
    text.append ("Help improve this plugin?\n\n", LookAndFeelQV::getDefaultFont (10.0f), schemeTextBright);
    text.append ("Click yes to allow anonymous crash reports to be sent to VeltraneAudio if an error occurs.",
                 LookAndFeelQV::getDefaultFont (5.0f), schemeText);
    return text;
}

void VeltranePluginEditor::createSendUsageDataDialog()
{
    sendUsageDataDialog = std::make_unique<GenericDialog>();
    sendUsageDataDialog->onButton = [this] (int index)
    { answerConsent (index); };
    sendUsageDataDialog->addButton ("Yes");
    sendUsageDataDialog->addButton ("No");
    sendUsageDataDialog->setText (makeConsentText());
    sendUsageDataDialog->setAlwaysOnTop (true);
    addAndMakeVisible (*sendUsageDataDialog);
}

void VeltranePluginEditor::answerConsent (int buttonIndex)
{
    const bool allowed = buttonIndex == 0;
    getSettings().setProperty (sendCrashReportsSetting, allowed, nullptr);
    errorMessageManager.setSendCrashReports (allowed);

    if (allowed)
        submitNewCrashReports();
}

void VeltranePluginEditor::initaliseStageTwo()
{
    JUCE_ASSERT_MESSAGE_THREAD

    uiBuilder.buildOnParent (veltraneProcessor.store, objConfig, &holdingComponent);

    holdingComponent.setLookAndFeel (&sharedLookAndFeel.get());
    sendLookAndFeelChange();
    repaint();

    tour = std::make_unique<PluginTour> (objConfig, *this);
    addChildComponent (*tour);

    auto settings = getSettings();
    setDefault (settings, PluginTour::finishedToursSetting, 0);

    if ((int) settings[PluginTour::finishedToursSetting] < toursRunAtOpening)
    {
        if (resizeCorner != nullptr)
            resizeCorner->toFront (false);

        tour->startTour();
    }
}

void VeltranePluginEditor::restoreWindowSize (int defaultWidth, int defaultHeight)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto settings = getSettings();
    setDefault (settings, widthSetting, defaultWidth);
    setDefault (settings, heightSetting, defaultHeight);

    int width = settings[widthSetting];
    int height = settings[heightSetting];

    const auto aspect = (double) width / (double) height;
    const auto defaultAspect = (double) defaultWidth / (double) defaultHeight;

    if (height < minimumRememberedSize || width < minimumRememberedSize
        || std::abs (aspect - defaultAspect) >= aspectTolerance)
    {
        QVF_LOG_MESSAGE (LogLevel::error, "Ignoring unusual saved window values. Possibly corrupt configuration file.", {});
        width = defaultWidth;
        height = defaultHeight;
    }

    // The settings file is shared and editable by hand: never open a size the editor's limits forbid.
    auto bounds = getBounds().withSize (width, height);

    if (constrainer != nullptr)
        constrainer->checkBounds (bounds, getBounds(), {}, false, false, true, true);

    setSize (bounds.getWidth(), bounds.getHeight());
}

void VeltranePluginEditor::saveWindowSize (Store& store, int width, int height)
{
    auto settings = store.getGlobalConfig().getConfigTree();
    settings.setProperty (widthSetting, width, nullptr);
    settings.setProperty (heightSetting, height, nullptr);
}

bool VeltranePluginEditor::layoutHoldsTheKeys() const
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    // A key pressed while another window's component holds the focus reaches the editor only
    // when its own window got it.
    if (focused == nullptr || ! isParentOf (focused))
        return true;

    if (focused != &holdingComponent && ! holdingComponent.isParentOf (focused))
        return false;

    for (auto* c = focused; c != &holdingComponent; c = c->getParentComponent())
        if (c->isKeyboardFocusContainer())
            return false;

    return true;
}

bool VeltranePluginEditor::keyPressed (const juce::KeyPress& key)
{
    if (ComponentDesigner::isToggleKey (key) && layoutHoldsTheKeys())
    {
        routerProxy.sendMessage (Msg (routerProxy.getRouter().getMessageId (toggleEditGuiMessage), {}));
        return true;
    }

    return false;
}

std::unique_ptr<juce::ComponentTraverser> VeltranePluginEditor::createKeyboardFocusTraverser()
{
    return std::make_unique<SeenFocusTraverser>();
}

void VeltranePluginEditor::resized()
{
    const int w = getWidth(), h = getHeight();

    if (resizeCorner != nullptr)
        resizeCorner->setBounds (w - resizeCornerSize, h - resizeCornerSize, resizeCornerSize, resizeCornerSize);

    holdingComponent.setSize (w, h);

    if (tour != nullptr)
        tour->setBounds (0, 0, w, h);

    if (sendUsageDataDialog != nullptr)
        sendUsageDataDialog->setBounds (0, 0, w, h);

    notePointerWhereItIs (*this);
}

void VeltranePluginEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}
} // namespace qvf

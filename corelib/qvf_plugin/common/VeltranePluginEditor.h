#pragma once

#include "qvf_plugin/common/HeldDisplayEvents.h"
#include "qvf_plugin/common/HoldingComponent.h"
#include "qvf_plugin/common/VeltraneProcessor.h"
#include "qvf_plugin/interthread/MessageRouterProxy.h"
#include "qvf_plugin/wizards/PluginTour.h"
#include "qvf_plugin/xci/builder/UiBuilder.h"
#include "qvf_plugin/xci/context/ObjConfig.h"
#include "qvf_plugin/xci/dialogs/ErrorMessageManager.h"
#include "qvf_plugin/xci/dialogs/GenericDialog.h"
#include "qvf_plugin/xci/focus/KeyboardFocusGuard.h"
#include "qvf_plugin/xci/focus/PassingWindowFocusReturn.h"
#include "qvf_plugin/xci/looks/LookAndFeelQV.h"
#include "qvf_plugin/xci/streams/AudioStreamListenerManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace qvf
{
/** The framework's plug-in editor: the window a host opens for one plug-in instance. It holds the
    widget tree built from the store's definition, the error display, the delivery of audio
    streams to displays, the construction context every widget gets, the crash-report consent
    question, the memory of the window size, the guided tour and Shift+Escape, which switches the
    in-place layout designer.

    A product editor derives from it and, at the end of its own constructor: sets its size limits
    on its constrainer (passed here, may be null, and may be a member of the derived editor that
    is not constructed yet), calls restoreWindowSize with its design size, then initaliseStageTwo.
    Its resized calls this base's resized, then saveWindowSize with the store and its size.

    Keys: the editor holds the keyboard focus itself unless a component that a person sees, and
    sees holding the focus, takes it (a dialog's field, say); a component hidden, shrunk away,
    clipped or covered never holds it nor answers a key, and a button that draws no focus takes
    none (KeyboardFocusGuard, SeenFocusTraverser). A pop-up menu or a drag that took the system's
    focus from the editor's window gives it back as it ends, to the component that held the keys
    before it (PassingWindowFocusReturn).

    Drawing: the X server's requests to draw a part of a window again reach JUCE within a frame
    even when Xlib read them while the plug-in waited for an answer of the server's
    (HeldDisplayEvents), so a window a drag's image passed over shows no copies of it.

    Consent: the setting "send_crash_reports" is asked while it is missing or void, on every
    opening until the user answers; only a stored true allows crash logs to be scanned and shown
    errors to be reported. The editor never writes a default for it.

    Message thread only. Destroyed before its processor; members go in reverse order, so stream
    delivery and the error display stop before any widget is deleted.
*/
class VeltranePluginEditor : public juce::AudioProcessorEditor,
                             public juce::DragAndDropContainer
{
public:
    /** Persisted setting names (the store's "config" node). */
    static constexpr const char* sendCrashReportsSetting = "send_crash_reports";
    static constexpr const char* widthSetting = "width_v2";
    static constexpr const char* heightSetting = "height_v2";
    /** Posted on Shift+Escape. */
    static constexpr const char* toggleEditGuiMessage = "system/toggle_edit_gui";
    static constexpr const char* editorComponentId = "main";
    /** A tour runs at opening while fewer tours than this have ended. */
    static constexpr int toursRunAtOpening = 2;
    static constexpr int minimumRememberedSize = 40;
    static constexpr double aspectTolerance = 0.01;

    VeltranePluginEditor (VeltraneProcessor& processor, juce::ComponentBoundsConstrainer* constrainer);
    ~VeltranePluginEditor() override;

    /** The second construction stage: builds the widget tree, applies the shared look-and-feel,
        creates the tour and starts it while fewer than two tours have ended. */
    void initaliseStageTwo();

    /** Takes the remembered size ("width_v2", "height_v2"; the defaults when missing), or the
        defaults when it is unusual (either side below 40, or an aspect ratio that differs from
        the defaults' by 0.01 or more: logged at ERROR). A constrainer given to the constructor
        has the last word. The position is kept. */
    void restoreWindowSize (int defaultWidth, int defaultHeight);

    /** Remembers the size in the store's settings. */
    static void saveWindowSize (Store& store, int width, int height);

    /** Shift+Escape (no other modifier) posts "system/toggle_edit_gui" and is consumed while the
        layout holds the keys (layoutHoldsTheKeys); every other key, and Shift+Escape from a
        window, dialog or panel over the layout, is not. */
    bool keyPressed (const juce::KeyPress& key) override;
    /** Whether a key now pressed in the editor's window is the layout's: the editor, its holding
        component or a widget of the layout holds the keys, or nothing inside the editor does. A
        window or dialog of its own (a keyboard focus container of its own, as the preset manager,
        About and the message box are) or a panel beside the layout (the tour, the consent
        question) that holds them keeps them from the layout. */
    bool layoutHoldsTheKeys() const;
    /** Tab and Shift+Tab move only among the editor's components that a person sees and that
        show that they hold the focus (SeenFocusTraverser), or nowhere. */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    void resized() override;
    /** Opaque black. */
    void paint (juce::Graphics& g) override;

    HoldingComponent& getHoldingComponent() noexcept { return holdingComponent; }
    ErrorMessageManager& getErrorMessageManager() noexcept { return errorMessageManager; }
    MessageRouterProxy& getRouterProxy() noexcept { return routerProxy; }
    ObjConfig& getObjConfig() noexcept { return objConfig; }
    VeltraneProcessor& getVeltraneProcessor() const noexcept { return veltraneProcessor; }
    UiBuilder& getUiBuilder() noexcept { return uiBuilder; }
    /** The consent question while it is open (or answered during this opening), else null. */
    GenericDialog* getConsentDialog() const noexcept { return sendUsageDataDialog.get(); }
    /** Null before initaliseStageTwo. */
    PluginTour* getTour() const noexcept { return tour.get(); }
    /** Null without a constrainer. */
    juce::ResizableCornerComponent* getResizeCorner() const noexcept { return resizeCorner.get(); }

    /** The consent question's text. */
    static juce::AttributedString makeConsentText();

    /** Answers the consent question as its button with this index would (0 "Yes", 1 "No"). */
    void answerConsent (int buttonIndex);

private:
    void createSendUsageDataDialog();
    juce::ValueTree getSettings() const;

    MessageRouterProxy routerProxy;
    UiBuilder uiBuilder;
    HoldingComponent holdingComponent;
    ErrorMessageManager errorMessageManager;
    AudioStreamListenerManager streamListenerManager;
    ObjConfig objConfig;
    VeltraneProcessor& veltraneProcessor;
    juce::SharedResourcePointer<LookAndFeelQV> sharedLookAndFeel;
    std::unique_ptr<GenericDialog> sendUsageDataDialog;
    std::unique_ptr<PluginTour> tour;
    std::unique_ptr<juce::ResizableCornerComponent> resizeCorner;
    juce::ComponentBoundsConstrainer* constrainer;
    const int resizeCornerSize = 16;
    KeyboardFocusGuard focusGuard { *this };
    PassingWindowFocusReturn focusReturn { *this };
    juce::SharedResourcePointer<HeldDisplayEvents> heldDisplayEvents;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeltranePluginEditor)
};
} // namespace qvf

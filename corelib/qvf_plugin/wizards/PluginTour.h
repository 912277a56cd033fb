#pragma once

#include "qvf_plugin/interthread/AutoMessageHandler.h"
#include "qvf_plugin/interthread/MessageNames.h"
#include "qvf_plugin/xci/context/ObjConfig.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
/** The editor's guided tour: a transparent overlay as large as the editor that walks the user
    through the steps stored under the store's "tour" node. A "describe" step frames a widget in
    yellow and explains it in a bubble beside it, "full_screen_text" shows a text over nearly the
    whole editor, "reveal" and "hide" show or hide a widget on the way. Right arrow or a click
    moves on, left arrow goes back (undoing the reveal and hide steps it passes), "END TOUR" ends.

    Steps are read once, at construction, after the widget tree exists: a step whose widget is not
    found, or whose action is unknown (logged), is left out. Each start posts
    "notify/tour_started", each end "notify/tour_ended" and adds 1 to the setting "RunTourOnOpen".
    "notify/play_tour" starts it.

    Owned by the editor base, created in its second stage. Message thread only.
*/
class PluginTour : public juce::Component,
                   public juce::Button::Listener,
                   private juce::Timer
{
public:
    /** Persisted and message names. */
    static constexpr const char* tourNodeType = "tour";
    static constexpr const char* actionProperty = "action";
    static constexpr const char* componentIdProperty = "component_id";
    static constexpr const char* headingProperty = "heading";
    static constexpr const char* textProperty = "text";
    static constexpr const char* finishedToursSetting = "RunTourOnOpen";
    static constexpr const char* playTourMessage = MessageNames::playTour;
    static constexpr const char* tourStartedMessage = MessageNames::tourStarted;
    static constexpr const char* tourEndedMessage = "notify/tour_ended";

    enum Action
    {
        describe = 0,
        reveal = 1,
        hide = 2,
        fullScreenText = 3
    };

    struct TourStep
    {
        int action = describe;
        juce::String heading;
        juce::String text;
        juce::Component::SafePointer<juce::Component> target;
    };

    static constexpr int bubbleWidth = 240;
    static constexpr int bubbleHeight = 170;
    static constexpr int timerIntervalMs = 50;

    /** config: the editor's base configuration (router proxy and store), kept by pointer.
        editor: the component under which step targets are searched. */
    PluginTour (ObjConfig& config, juce::Component& editor);
    ~PluginTour() override;

    /** Shows the tour over its parent from the first step; a running tour starts again. */
    void startTour();
    /** Moves to the next step and shows it, applying reveal and hide steps on the way; past the
        last step the tour ends. */
    void showStep();
    /** Announces the end and counts it. */
    void endTour();

    bool isRunning() const noexcept { return currentStep >= 0 && isVisible(); }
    int getCurrentStep() const noexcept { return currentStep; }
    const juce::Array<TourStep>& getSteps() const noexcept { return steps; }
    float getFade() const noexcept { return fade; }
    bool hasHighlightFrame() const noexcept { return hasHighlight; }
    juce::Rectangle<int> getHighlightArea() const noexcept { return highlightArea; }
    juce::Rectangle<float> getBubbleArea() const noexcept { return bubbleArea; }
    const juce::AttributedString& getBubbleText() const noexcept { return bubbleText; }
    juce::TextButton& getEndTourButton() noexcept { return endTourButton; }

    void buttonClicked (juce::Button* button) override;
    /** One 50 ms tick: fades the frame and the bubble in. */
    void timerCallback() override;

    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

private:
    void readSteps (juce::Component& editor);
    void moveBack();
    void presentStep (const TourStep& step);
    void placeBubble (juce::Component& target);
    void placeFullScreenBubble();
    void stopRunning();
    juce::ValueTree getSettings() const;

    ObjConfig* objConfig;
    juce::Array<TourStep> steps;
    int currentStep = 0;
    bool hasHighlight = false;
    juce::Rectangle<int> highlightArea;
    juce::Rectangle<float> bubbleArea;
    juce::AttributedString bubbleText;
    float fade = 0.0f;
    juce::TextButton endTourButton { "End Tour" };
    bool movingBackwards = false;
    AutoMessageHandler<MessageRouterProxy> messageHandler;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginTour)
};
} // namespace qvf

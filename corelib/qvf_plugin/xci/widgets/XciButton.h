#pragma once

#include "qvf_plugin/interthread/AutoMessageHandler.h"
#include "qvf_plugin/interthread/MessageRouterProxy.h"
#include "qvf_plugin/xci/builder/XmlComponentInterface.h"
#include "qvf_plugin/xci/controls/DelayedCallbacks.h"
#include "qvf_plugin/xci/controls/PushButton.h"

#include <optional>

namespace qvf::qvf
{
/** The widget "button": a drawn push button whose click sends a named router message or writes
    the store value bound to "value" (the toggle state, or the value plus or minus one). Its LED
    colour can come from the definition or the store; it can flash on a named message and blink
    red while its value is off.

    Built and owned by the widget builder. Message thread only. */
class XciButton : public XmlComponentInterface,
                  public juce::Button::Listener,
                  public DelayedCallbacks
{
public:
    static constexpr const char* typeName = "button";
    static constexpr const char* enableAttribute = "enable";
    static constexpr const char* colourAttribute = "colour";
    static constexpr const char* typeAttribute = "type";
    static constexpr const char* ledStyleAttribute = "led_style";
    static constexpr const char* messageAttribute = "message";
    static constexpr const char* flashOnMessageAttribute = "flash_on_message";
    static constexpr const char* triggerOnMouseDownAttribute = "trigger_on_mouse_down";
    static constexpr const char* toggleAttribute = "toggle";
    static constexpr const char* incrementAttribute = "increment";
    static constexpr const char* decrementAttribute = "decrement";
    static constexpr const char* fontAttribute = "font";
    static constexpr const char* flashesRedWhenOffAttribute = "flashes_red_when_off";
    static constexpr const char* buttonTextAttribute = "button_text";

    static constexpr int flashMs = 125;
    static constexpr int blinkMs = 500;
    static constexpr float disabledAlpha = 0.5f;
    static constexpr float fontHeight = 11.0f;

    explicit XciButton (ObjConfig& context);
    ~XciButton() override;

    juce::Component* getComponent() override { return &button; }
    void configure() override;
    void buttonClicked (juce::Button*) override;

    /** Turns the button on for a moment, without touching the store. */
    void flashOnce();

    PushButton& getButton() noexcept { return button; }
    bool isBlinking() const noexcept { return flashCallbackId >= 0; }

private:
    void valueChanged (const juce::var& value);
    void colourChanged (const juce::var& value);
    void stopBlinking();
    void subscribeFlashMessage (const juce::String& name);

    bool flashesRedWhenOff = false;
    int flashCallbackId = -1;
    juce::String messageName;
    PushButton button;
    std::optional<AutoMessageHandler<MessageRouterProxy>> messageHandler;
    juce::String flashMessage;
    AttributeBinding valueBinding, enableBinding, colourBinding;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XciButton)
};
} // namespace qvf::qvf

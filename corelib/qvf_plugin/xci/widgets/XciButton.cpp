/*
 * Builds a push button from a widget definition and connects it to the store and the message
 * router. The constructor binds the value, enable and colour attributes to handlers and declares
 * the remaining attributes. configure reads those attributes into the button's style and its
 * toggle and trigger settings, and subscribes to a flash message. A click either sends the named
 * router message or writes the bound value. Store changes flow back through valueChanged and
 * colourChanged, which drive the toggle state and the LED, including the red blink and its timer
 * id.
 */
#include "qvf_plugin/xci/widgets/XciButton.h"

#include "qvf_plugin/interthread/MessageRouter.h"
#include "qvf_plugin/xci/looks/ColourScheme.h"

#include <cmath>
#include <limits>

namespace qvf::qvf
{
namespace
{
/** The stored value's whole part moved by step, held to the int range: a click at a limit leaves
    the limit, and a value no int can hold counts from the nearer limit. Not a number counts as 0. */
int steppedWithinInt (const juce::var& value, int step)
{
    // trunc goes toward zero: 3.7 steps up to 4, and -2.9 steps down to -3. A value of 1e12 clamps
    // to the int maximum before the cast, so the cast never overflows.
    const auto number = std::trunc ((double) value);
    const auto stepped = std::isnan (number) ? (double) step : number + step;
    constexpr auto lowest = (double) std::numeric_limits<int>::min();
    constexpr auto highest = (double) std::numeric_limits<int>::max();

    return (int) juce::jlimit (lowest, highest, stepped);
}
} // namespace

XciButton::XciButton (ObjConfig& context)
    : XmlComponentInterface (context)
{
    // The widget listens to its own inner button, so clicks reach buttonClicked below.
    button.addListener (this);

    // The bindings are kept in members; each lambda forwards the new attribute value to its
    // handler, and enable only changes the button's alpha.
    valueBinding = definition.bindAttribute (valueAttribute, [this] (const juce::var& value)
                                             { valueChanged (value); });
    enableBinding = definition.bindAttribute (enableAttribute, [this] (const juce::var& value)
                                              { button.setAlpha ((bool) value ? 1.0f : disabledAlpha); });
    colourBinding = definition.bindAttribute (colourAttribute, [this] (const juce::var& value)
                                              { colourChanged (value); });

    definition.declareAttribute (typeAttribute, 1, "What style of button should we use?");
    definition.declareAttribute (ledStyleAttribute, 0, "What style of LED should we use?");
    definition.declareAttribute (messageAttribute, juce::String(),
                                 "Specify the message that should be sent when this button is clicked, if any.");
    definition.declareAttribute (flashOnMessageAttribute, juce::String(), "Specify a message that will cause this button to flash");
    definition.declareAttribute (triggerOnMouseDownAttribute, false, "Like it says");
    definition.declareAttribute (toggleAttribute, true, "Clicking toggles state");
    definition.declareAttribute (incrementAttribute, false, "Increment the value when the button is pressed");
    definition.declareAttribute (decrementAttribute, false, "Decrement the value when the button is pressed");
    definition.declareAttribute (fontAttribute, juce::String(), "Which font to use");
    definition.declareAttribute (flashesRedWhenOffAttribute, false, {});
}

XciButton::~XciButton()
{
    button.removeListener (this);
}

void XciButton::configure()
{
    const auto text = definition.getAttribute (buttonTextAttribute).toString();
    // An empty button_text falls back to the widget's name.
    const auto label = text.isNotEmpty() ? text : definition.getAttribute (nameAttribute).toString();

    if (label != button.getButtonText())
        button.setButtonText (label);

    flashesRedWhenOff = (bool) definition.getAttribute (flashesRedWhenOffAttribute);
    button.style.shape = (int) definition.getAttribute (typeAttribute);
    messageName = definition.getAttribute (messageAttribute).toString();
    button.setClickingTogglesState ((bool) definition.getAttribute (toggleAttribute));
    button.style.ledStyle = (int) definition.getAttribute (ledStyleAttribute);

    // The LED colour is read from the GUI properties only when it is a string; otherwise the
    // current LED colour stays. An unknown colour name gives red.
    const auto colour = definition.getGui().getProperty (colourAttribute);

    if (colour.isString())
        button.style.ledColour = juce::Colours::findColourForName (colour.toString(), juce::Colour (0xffff0000));

    button.setTriggeredOnMouseDown ((bool) definition.getAttribute (triggerOnMouseDownAttribute));

    const auto font = definition.getAttribute (fontAttribute).toString();

    // An empty font attribute keeps whatever font the style already has.
    if (font.isNotEmpty())
        button.style.font = juce::Font (font, fontHeight, juce::Font::plain);

    // One subscription whatever the number of configure runs; a new name replaces the old one.
    const auto flash = definition.getAttribute (flashOnMessageAttribute).toString();
    subscribeFlashMessage (flash);

    // Shape, LED and font changes only show after the button lays itself out and repaints.
    button.resized();
    button.repaint();
}

void XciButton::subscribeFlashMessage (const juce::String& name)
{
    // Without a router proxy, flashMessage is left unchanged, so a later configure tries again
    // with the same name.
    if (name == flashMessage || config.routerProxy == nullptr)
        return;

    // emplace destroys any previous handler before building the new one, so the old subscription
    // ends even when the new name is empty.
    messageHandler.emplace (*config.routerProxy);
    flashMessage = name;

    if (name.isNotEmpty())
        messageHandler->insertHandler (name, "Cause a flash of the button light", [this] (const Msg&)
                                       { flashOnce(); });
}

void XciButton::buttonClicked (juce::Button*)
{
    // A named message takes precedence over store writes: the click sends it and never touches the
    // bound value, even when no proxy exists.
    if (messageName.isNotEmpty())
    {
        if (config.routerProxy != nullptr)
        {
            auto& router = config.routerProxy->getRouter();
            config.routerProxy->sendMessage (Msg (router.getMessageId (messageName), juce::var()));
        }

        return;
    }

    juce::Value bound;

    if (! definition.getBoundValue (valueAttribute, bound))
        return;

    // Toggle takes priority over increment and decrement. With clicking set to toggle the state,
    // the button has already flipped before this call, so the new state is written as 1.0 or 0.0.
    if ((bool) definition.getAttribute (toggleAttribute))
        bound = button.getToggleState() ? 1.0 : 0.0;
    else if ((bool) definition.getAttribute (incrementAttribute))
        bound = steppedWithinInt (bound.getValue(), 1);
    else if ((bool) definition.getAttribute (decrementAttribute))
        bound = steppedWithinInt (bound.getValue(), -1);
}

void XciButton::stopBlinking()
{
    // -1 means no blink is running; it is reset even when no callback had been started.
    if (flashCallbackId >= 0)
        stopCallback (flashCallbackId);

    flashCallbackId = -1;
}

void XciButton::valueChanged (const juce::var& value)
{
    // Only toggle buttons follow the store. dontSendNotification keeps the button from calling
    // buttonClicked, which would write the value back.
    if (! (bool) definition.getAttribute (toggleAttribute))
        return;

    button.setToggleState ((bool) value, juce::dontSendNotification);

    if (! flashesRedWhenOff)
        return;

    if ((bool) value)
    {
        // The colour name comes from a dynamic object's "colour" property; schemeYellow is used
        // when the name matches no colour.
        const auto* object = value.getDynamicObject();
        const auto name = object != nullptr ? object->getProperty (colourAttribute).toString() : juce::String();
        button.style.ledColour = juce::Colours::findColourForName (name, schemeYellow);
        button.resized();
        // A true value ends any red blink.
        stopBlinking();
        return;
    }

    // A blink already running keeps running: one false value, one blinking LED.
    if (flashCallbackId < 0)
    {
        // The id is kept so that stopBlinking can cancel this callback; each time it fires, the
        // LED flips between lit and unlit.
        flashCallbackId = callAfterDelay ([this]
                                          {
            button.ledLit = ! button.ledLit;
            button.repaint(); },
                                          blinkMs, false);
    }

    // Going off always sets a lit red LED at once, whether or not a blink was already running.
    button.style.ledColour = juce::Colour (0xffff0000);
    button.resized();
    button.ledLit = true;
    button.repaint();
}

void XciButton::colourChanged (const juce::var& value)
{
    // A void colour switches the LED off and keeps the last colour.
    if (value.isVoid())
    {
        button.ledLit = false;
        button.repaint();
        return;
    }

    button.ledLit = true;
    button.repaint();
    // Integers are taken as ARGB, so 0xff00ff00 gives opaque green. Anything else is looked up as
    // a colour name, with white as the fallback.
    button.style.ledColour = (value.isInt() || value.isInt64())
                                 ? juce::Colour ((juce::uint32) (juce::int64) value)
                                 : juce::Colours::findColourForName (value.toString(), juce::Colours::white);
    button.resized();
}

void XciButton::flashOnce()
{
    // The flash only sets the toggle state and never writes the store. Its callback id is not
    // kept, so stopBlinking cannot cancel it.
    button.setToggleState (true, juce::dontSendNotification);
    callAfterDelay ([this]
                    { button.setToggleState (false, juce::dontSendNotification); },
                    flashMs, true);
}
} // namespace qvf::qvf

#pragma once

#include "panowrangler/ui/controls/PanoWranglerKnob.h"

#include "qvf_plugin/xci/builder/XmlComponentInterface.h"
#include "qvf_plugin/xci/controls/SliderAttachment.h"

/** The widget "PanoWranglerKnob": the product knob bound to one store value through its attribute
    "value", whose node carries the binding, the host parameter index ("param_id"), the range
    ("min", "max"), "defaultvalue" and "skew".

    A drag (and a double-click or Alt-click reset, and a wheel step) runs inside the host's change
    gesture for the parameter and writes each value, in single precision, through the binding;
    store changes (automation, presets) move the knob without writing back. Settings on "gui":
    "label" (a boxed caption above the knob, in "colour"), "leftLabel", "rightLabel",
    "midPointLabel", "colour", "midpoint" and "db" (each only ever switched on), and the value maps
    "midpointHackForWidth" (0 to 3 with 1 at the top of the arc) and "midpointHackForLevel" (0 to 5,
    likewise).

    Message thread only. */
class XciKnobPanoWrangler : public PanoWranglerKnob,
                            public qvf::XmlComponentInterface
{
public:
    static constexpr const char* typeName = "PanoWranglerKnob";

    /** The settings on "gui" it reads; none is declared, so an absent one reads as void. */
    static constexpr const char* leftLabelAttribute = "leftLabel";
    static constexpr const char* rightLabelAttribute = "rightLabel";
    static constexpr const char* midPointLabelAttribute = "midPointLabel";
    static constexpr const char* colourAttribute = "colour";
    static constexpr const char* labelAttribute = "label";
    static constexpr const char* midpointAttribute = "midpoint";
    static constexpr const char* midpointHackForWidthAttribute = "midpointHackForWidth";
    static constexpr const char* midpointHackForLevelAttribute = "midpointHackForLevel";
    static constexpr const char* dbAttribute = "db";

    explicit XciKnobPanoWrangler (qvf::ObjConfig& context);
    ~XciKnobPanoWrangler() override;

    juce::Component* getComponent() override { return this; }
    void configure() override;

    /** Store to knob: sets the knob without notification from a number, or from a text through
        the slider's text conversion when it holds anything but digits, minus, point and space. A
        value that is or converts to NaN or infinity leaves the knob alone and answers false; the
        store's callback then writes a debug line. */
    bool setFromStore (const juce::var& value);

    /** The width map (0 to 3, 1 at the middle of the arc) and the level map (0 to 5, likewise). */
    static double widthProportionToValue (double proportion);
    static double widthValueToProportion (double value);
    static double levelProportionToValue (double proportion);
    static double levelValueToProportion (double value);

    bool hasWidthMap() const noexcept { return midpointHackForWidth; }
    bool hasLevelMap() const noexcept { return midpointHackForLevel; }

    void startedDragging() override;
    void stoppedDragging() override;
    void valueChanged() override;
    double proportionOfLengthToValue (double proportion) override;
    double valueToProportionOfLength (double value) override;

private:
    bool midpointHackForWidth = false;
    bool midpointHackForLevel = false;
    qvf::SliderAttachment attachment { definition, valueAttribute, config };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XciKnobPanoWrangler)
};

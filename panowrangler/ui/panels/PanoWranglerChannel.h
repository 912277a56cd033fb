#pragma once

#include "panowrangler/ui/theme/PanoWranglerColours.h"

#include "qvf_plugin/xci/controls/PluginParameterButton.h"

/** One input channel's strip of the input-routing panel: an on switch showing the channel's
    letter and a phase-invert switch, bound to the side's on and phase settings of the
    input-routing table (PanoWranglerStoreIds) through the panel's definition, which must outlive
    the strip. The side is "l" or "r". Message thread only. */
class PanoWranglerChannel : public juce::Component
{
public:
    static constexpr juce::uint32 leftOnColour = 0xff16b1ff;
    static constexpr juce::uint32 rightOnColour = PanoWranglerColours::accent;
    static constexpr juce::uint32 phaseOnColour = 0xffff0000;
    static constexpr juce::uint32 offColour = 0xff808080;
    static constexpr float cornerSize = 5.0f;
    static constexpr int phaseWidth = 24;

    /** The on switch: a rounded face in the channel's colour with its letter. */
    class FlatButton : public juce::Button
    {
    public:
        FlatButton() : juce::Button ({}) {}

        PanoWranglerChannel* owner = nullptr;

    protected:
        void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    };

    /** The phase-invert switch: red when on, with the phase symbol. */
    class PhaseButton : public juce::Button
    {
    public:
        PhaseButton() : juce::Button ({}) {}

    protected:
        void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    };

    PanoWranglerChannel (qvf::ObjConfig& config, qvf::UiDefinition& definition, const juce::String& side);
    ~PanoWranglerChannel() override;

    void resized() override;

    /** The routing mode, which chooses the letter. */
    void setMode (int newMode);
    int getMode() const noexcept { return mode; }
    const juce::String& getSide() const noexcept { return side; }

    /** "L"/"R", or the mid/side letters in the mid-side modes. */
    juce::String getLetter() const;

    juce::Button& getOnButton() noexcept { return onButton; }
    juce::Button& getPhaseButton() noexcept { return phaseButton; }

    /** The switch face colour: on or off, contrasted by 0.1 under the pointer. */
    static juce::Colour faceColour (juce::Colour onColour, bool isOn, bool isHighlighted);

private:
    const juce::String side;
    int mode = 0;
    qvf::PluginParameterButton<FlatButton> onButton;
    qvf::PluginParameterButton<PhaseButton> phaseButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanoWranglerChannel)
};

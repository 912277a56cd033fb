#pragma once

#include "panowrangler/ui/panels/PanoWranglerChannel.h"
#include "panowrangler/ui/theme/PanoWranglerColours.h"
#include "panowrangler/ui/theme/SharedFonts.h"

#include "panowrangler/state/PanoWranglerStoreIds.h"

#include "qvf_plugin/xci/builder/XmlComponentInterface.h"

#include <memory>

/** The widget "PanoWranglerInputRouting": both input channels' on and phase switches, the row of
    routing-mode buttons and a diagram of the signal path for the mode. It holds no values: its
    element has one attribute per input-routing setting, named as stored and bound to the store
    value by the definition (from PANOWRANGLER_INPUT_ROUTING_SETTINGS, PanoWranglerStoreIds.h),
    and the panel writes and follows those its controls show: each channel's on and phase
    switches, the mode and "enabled". "enabled" false dims every child to half opacity; the
    controls stay usable.

    Message thread only. */
class PanoWranglerInputRouting : public qvf::XmlComponentInterface,
                                 public juce::Component
{
public:
    static constexpr const char* typeName = "PanoWranglerInputRouting";
    static constexpr const char* modeAttribute = PanoWranglerStoreIds::channelInputRouting;
    static constexpr const char* enabledAttribute = PanoWranglerStoreIds::enabled;
    static constexpr juce::uint32 inkColour = PanoWranglerColours::caption;
    static constexpr juce::uint32 backgroundTop = 0xff1e1e1e;
    static constexpr juce::uint32 backgroundBottom = 0xff272727;
    static constexpr juce::uint32 symbolFill = 0xff1e1e1e;
    static constexpr juce::uint32 shadowColour = 0x4c000000;

    /** The row of the four routing-mode buttons, "MONO", "SWAP", "M-S" and "S-M" (modes 1 to 4):
        the lit one shows the stored mode, and clicking the lit one returns to mode 0. */
    class ModeButtons : public juce::Component
    {
    public:
        static constexpr juce::uint32 onColour = 0xffffa500;
        static constexpr juce::uint32 offColour = 0xff767676;
        static constexpr float textHeight = 12.0f;

        /** One mode's button; its name is its caption. */
        class ModeButton : public juce::Button
        {
        public:
            ModeButton (ModeButtons& owner, const juce::String& caption, int modeValue);

            int getModeValue() const noexcept { return modeValue; }

        protected:
            void clicked() override;
            void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

        private:
            ModeButtons& owner;
            const int modeValue;
        };

        /** Builds the buttons and follows the mode through definition, which must outlive the row. */
        explicit ModeButtons (qvf::UiDefinition& definition);
        ~ModeButtons() override;

        void resized() override;

        ModeButton& getButton (int index) { return *buttons[index]; }
        static constexpr int numButtons = 4;

    private:
        void write (int newMode);

        juce::SharedResourcePointer<SharedFonts> fonts;
        juce::OwnedArray<ModeButton> buttons;
        qvf::UiDefinition& definition;
        qvf::AttributeBinding binding;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModeButtons)
    };

    explicit PanoWranglerInputRouting (qvf::ObjConfig& context);
    ~PanoWranglerInputRouting() override;

    juce::Component* getComponent() override { return this; }

    /** Builds both strips and the mode-button row anew. */
    void configure() override;

    void resized() override;
    void paint (juce::Graphics& g) override;
    /** With "enabled" off, veils the whole panel, its diagram and its controls alike, with its own
        background at half opacity: each pixel lies halfway between its lit look and the
        background, so no line shows through a control above it. The controls stay live. */
    void paintOverChildren (juce::Graphics& g) override;

    int getMode() const noexcept { return mode; }
    bool isDimmed() const noexcept { return dimmed; }
    PanoWranglerChannel* getLeftChannel() const noexcept { return leftChannel.get(); }
    PanoWranglerChannel* getRightChannel() const noexcept { return rightChannel.get(); }
    ModeButtons* getModeButtons() const noexcept { return modeButtons.get(); }

    /** Where the strips' left edge lies: the 124-unit diagram centred in the width. */
    int getDiagramX() const noexcept { return (getWidth() - 124) / 2; }

private:
    void setMode (int newMode);
    void setDimmed (bool shouldBeDimmed);
    juce::ColourGradient backgroundGradient() const;

    std::unique_ptr<PanoWranglerChannel> leftChannel, rightChannel;
    juce::SharedResourcePointer<SharedFonts> fonts;
    std::unique_ptr<ModeButtons> modeButtons;
    int mode = 0;
    bool dimmed = false;
    qvf::AttributeBinding enabledBinding, modeBinding;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanoWranglerInputRouting)
};

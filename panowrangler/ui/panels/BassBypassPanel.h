#pragma once

#include "panowrangler/ui/theme/PanoWranglerColours.h"
#include "panowrangler/ui/theme/SharedFonts.h"

#include "qvf_plugin/xci/builder/XmlComponentInterface.h"
#include "qvf_plugin/xci/controls/PluginParameterKnob.h"
#include "qvf_plugin/xci/controls/SliderBase.h"

#include <memory>

/** The widget "BassBypassPanel": the caption "BASS" / "BYPASS" and one trim, shown only as its
    value in decibels, bound to the attribute "bypass_gain" whose node gives its range, default
    and binding. Message thread only. */
class BassBypassPanel : public juce::Component,
                        public qvf::XmlComponentInterface
{
public:
    static constexpr const char* typeName = "BassBypassPanel";
    static constexpr const char* gainAttribute = "bypass_gain";
    static constexpr juce::uint32 captionColour = PanoWranglerColours::caption;
    static constexpr float textHeight = 14.0f;

    /** The trim: its value as a decibel figure with one decimal, nothing else. */
    class GainSlider : public qvf::SliderBase
    {
    public:
        static constexpr float floorDecibels = -100.0f;

        GainSlider();
        ~GainSlider() override;

        /** "0.0dB" for 1.0; values at or below 0 and anything under -100 dB read "-100.0dB". */
        static juce::String decibelText (double value);

        void paint (juce::Graphics& g) override;

    private:
        juce::SharedResourcePointer<SharedFonts> fonts;
    };

    using TrimControl = qvf::PluginParameterKnob<GainSlider>;

    explicit BassBypassPanel (qvf::ObjConfig& context);
    ~BassBypassPanel() override;

    juce::Component* getComponent() override { return this; }

    /** Builds the trim anew; an earlier one goes after the new one has taken its place. */
    void configure() override;

    void resized() override;
    void paint (juce::Graphics& g) override;

    TrimControl* getTrim() const noexcept { return trim.get(); }

private:
    juce::SharedResourcePointer<SharedFonts> fonts;
    std::unique_ptr<TrimControl> trim;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BassBypassPanel)
};

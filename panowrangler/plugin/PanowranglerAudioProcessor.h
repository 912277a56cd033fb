#pragma once

#include "panowrangler/plugin/PanoWranglerPresetConfigurationTarget.h"

#include "qvf_plugin/common/VeltraneProcessor.h"

/** The product's plug-in processor, one per instance, created by JUCE's VST3 client through
    createPluginFilter (which holds JUCE's message-manager lock while it builds one).

    On the framework's processor base it supplies the product definition (the editor tree and the
    three host parameters), the factory of the product's engine (PanoWrangler, which does all of
    the signal processing) and the preset target "plugin_presets" through which presets and the
    host's saved state reach the store; a new instance starts from the preset named "Default" when
    the library holds one. It also writes the product's two text colours into the
    framework scheme, and gives the remaining juce::AudioProcessor answers.

    Its editor is PanowranglerAudioProcessorEditor.

    Construction and destruction run on the message thread or with JUCE's message-manager lock held.
*/
class PanowranglerAudioProcessor : public qvf::VeltraneProcessor
{
public:
    /** The preset target's names and number. Persisted: preset files carry the type tag. */
    static constexpr const char* presetTargetName = "Plugin Presets";
    static constexpr const char* presetTypeTagSuffix = "_plugin_presets";
    static constexpr const char* presetExtension = "preset";
    static constexpr int presetMetadataTag = 4;

    PanowranglerAudioProcessor();
    ~PanowranglerAudioProcessor() override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

    /** "1", "2", ...: the channel index plus one. */
    const juce::String getInputChannelName (int channelIndex) const override;
    const juce::String getOutputChannelName (int channelIndex) const override;
    bool isInputChannelStereoPair (int index) const override;
    bool isOutputChannelStereoPair (int index) const override;

    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool silenceInProducesSilenceOut() const override;
    double getTailLengthSeconds() const override;

    /** The instance's preset target; message thread. */
    PanoWranglerPresetConfigurationTarget& getPresetTarget() noexcept { return presetTarget; }

private:
    PanoWranglerPresetConfigurationTarget presetTarget;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanowranglerAudioProcessor)
};

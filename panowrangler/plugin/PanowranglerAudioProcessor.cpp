#include "panowrangler/plugin/PanowranglerAudioProcessor.h"

#include "panowrangler/dsp/PanoWrangler.h"
#include "panowrangler/plugin/PanoWranglerDefinition.h"
#include "panowrangler/plugin/PanoWranglerIdentity.h"
#include "panowrangler/plugin/PanoWranglerWidgetTypes.h"
#include "panowrangler/plugin/PanowranglerAudioProcessorEditor.h"
#include "panowrangler/ui/theme/PanoWranglerResources.h"

#include "qvf_plugin/xci/looks/ColourScheme.h"

namespace
{
qvf::VeltraneSubProcessor* makeEngine (qvf::VeltraneProcessorInit& init)
{
    return new PanoWrangler (init);
}

qvf::ConfigurationTarget::Options makePresetTargetOptions()
{
    qvf::ConfigurationTarget::Options options;
    options.name = PanowranglerAudioProcessor::presetTargetName;
    options.typeTag = PanoWranglerIdentity::get().name + PanowranglerAudioProcessor::presetTypeTagSuffix;
    options.instanceTag = qvf::PluginPresetConfigurationTarget::stateTargetTag;
    options.extension = PanowranglerAudioProcessor::presetExtension;
    options.metadataTag = PanowranglerAudioProcessor::presetMetadataTag;
    return options;
}
} // namespace

PanowranglerAudioProcessor::PanowranglerAudioProcessor()
    : qvf::VeltraneProcessor (PanoWranglerIdentity::get(), std::make_unique<PanoWranglerDefinition>(), makeEngine),
      presetTarget (router, store, configurationTargets, makePresetTargetOptions())
{
    // Before any editor of the process can be built.
    registerPanoWranglerWidgetTypes();
    registerPanoWranglerResources();

    // Without a readable "Default" the instance keeps the state its definition wrote.
    presetTarget.loadDefaultPreset();

    qvf::schemeText = juce::Colour (0xffb2b2b2);
    qvf::schemeTextBright = juce::Colour (0xffe6e6e6);
}

PanowranglerAudioProcessor::~PanowranglerAudioProcessor()
{
    // A host thread may release the instance: the preset target goes under the same lock as the
    // rest of the processor.
    holdMessageManagerLockForTeardown();
}

juce::AudioProcessorEditor* PanowranglerAudioProcessor::createEditor()
{
    return new PanowranglerAudioProcessorEditor (*this);
}

bool PanowranglerAudioProcessor::hasEditor() const
{
    return true;
}

const juce::String PanowranglerAudioProcessor::getInputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

const juce::String PanowranglerAudioProcessor::getOutputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

bool PanowranglerAudioProcessor::isInputChannelStereoPair (int) const
{
    return true;
}

bool PanowranglerAudioProcessor::isOutputChannelStereoPair (int) const
{
    return true;
}

bool PanowranglerAudioProcessor::acceptsMidi() const
{
    return false;
}

bool PanowranglerAudioProcessor::producesMidi() const
{
    return false;
}

bool PanowranglerAudioProcessor::silenceInProducesSilenceOut() const
{
    return false;
}

double PanowranglerAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // JUCE's VST3 client builds the instance on the host's thread; what the processor builds runs
    // on the message thread's terms.
    const juce::MessageManagerLock lock;
    return new PanowranglerAudioProcessor();
}

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <vector>

namespace qvf::test
{
/** The built bundle as a DAW sees it: scanned and instantiated through JUCE's VST3 hosting.
    Message thread only. */
class HostedPlugin
{
public:
    /** Path of the bundle this build produced. */
    static juce::File bundle();

    /** The shared library inside the bundle that a Linux host loads. */
    static juce::File moduleFile();

    /** Scans the bundle; the descriptions of every class it offers. */
    static juce::OwnedArray<juce::PluginDescription> scan();

    /** Scans and instantiates the bundle's (only) plug-in; fails the current test when it can't. */
    static std::unique_ptr<juce::AudioPluginInstance> instantiate (double sampleRate = 48000.0,
                                                                   int blockSize = 512);

    /** Instances made as a host loading a project makes them, each prepared at 48 kHz and 512
        samples and having played a block of silence; empty, the current test failed, when one
        cannot be made. */
    static std::vector<std::unique_ptr<juce::AudioPluginInstance>> instantiatePlaying (int count);

    /** Runs one block of silence through the instance, as a host does between other calls; the
        plug-in takes parameter changes from the host only inside a block. */
    static void processSilence (juce::AudioPluginInstance& instance, int blockSize = 512);

    /** The instance's state as the host saves it. */
    static juce::MemoryBlock saveState (juce::AudioPluginInstance& instance);

    /** The plug-in's own "current" tree inside a state the host saved; invalid when there is none.
        The host's XML holds the component state, in which the plug-in's "VC2!" chunk follows the
        VST3 client's header. */
    static juce::ValueTree readPluginState (const juce::MemoryBlock& hostState);

    /** The component's state inside a state the host saved (the bytes IComponent::getState wrote);
        empty when there is none. */
    static juce::MemoryBlock componentState (const juce::MemoryBlock& hostState);

    /** The host state with the component's state replaced by the given bytes, as a host stores
        a project it loads back with IComponent::setState. */
    static juce::MemoryBlock withComponentState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& component);

    /** The host state with the plug-in's chunk replaced by one holding the given tree, the VST3
        client's header sizes adjusted, as a host would store an edited project. Empty when the
        host state holds no plug-in chunk. */
    static juce::MemoryBlock withPluginState (const juce::MemoryBlock& hostState, const juce::ValueTree& pluginState);

    /** The same with a chunk holding the given text, whatever it is, as the plug-in's XML. */
    static juce::MemoryBlock withPluginText (const juce::MemoryBlock& hostState, const juce::String& text);

    /** The component's state (as componentState gives it) with a chunk holding the given text as
        the plug-in's XML; empty when it holds no plug-in chunk. */
    static juce::MemoryBlock componentWithPluginText (const juce::MemoryBlock& component, const juce::String& text);

    /** The instance's VST3 component, as a host holds it; null when it is none. */
    static Steinberg::Vst::IComponent* component (juce::AudioPluginInstance& instance);

    /** Hands the bytes to the instance's IComponent::setState, as a host does that keeps the
        component's state in a project format of its own: JUCE's hosting, which wraps it in XML as
        base-64, plays no part. The component's answer; a failure of the current test and
        kResultFalse when the instance is no VST3 component. */
    static Steinberg::tresult setComponentState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state);

private:
    static juce::MemoryBlock withPluginChunk (const juce::MemoryBlock& hostState, const juce::MemoryBlock& chunk);
    static juce::MemoryBlock componentWithPluginChunk (const juce::MemoryBlock& component, const juce::MemoryBlock& chunk);
};
} // namespace qvf::test

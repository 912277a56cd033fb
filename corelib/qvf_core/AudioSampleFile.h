#pragma once

#include "qvf_core/GarbageCollectedObject.h"
#include "qvf_core/Serializable.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

namespace qvf
{
/** An audio sample (float samples, their rate and the name of the file they came from) that lives
    in a property of the state tree and travels with the state, the settings and presets. Written,
    it becomes a "serialized_object" node holding a 24-bit broadcast-wave file as text; read back,
    the creator registered for "audiosamplefile" rebuilds it.

    Garbage-collected: the collector frees it on the message thread, so a holder on the audio
    thread may drop it at any time. Its content never changes after creation, so any thread may
    read it.
*/
class AudioSampleFile : public GarbageCollectedObject,
                        public Serializable
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<AudioSampleFile>;

    /** Persisted names and layout. */
    static constexpr const char* serializedTypeName = "audiosamplefile";
    static constexpr int serializedVersion = 1;

    /** Bounds on the WAV data accepted when a sample is read back from a tree, which may come from
        a preset or a host project: anything outside them is refused with a log line. */
    static constexpr int maxChannels = 2;
    static constexpr size_t maxWavBytes = 64 * 1024 * 1024;

    /** A sample holding the given samples; an empty buffer (no channels) stands for none. Any
        thread but the audio thread. */
    static Ptr create (juce::AudioBuffer<float> samples, double sampleRate, const juce::String& fileName);

    /** The creator registered for "audiosamplefile": rebuilds a sample from its "serialized_object"
        node, or gives null (with a log line when the data is refused). Runs on the thread that
        reads the tree. */
    static juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> createFromTree (const juce::ValueTree& node);

    ~AudioSampleFile() override;

    /** Writes "sample_data" (the WAV file, at most two channels, as JUCE's base-64 text; empty
        without samples), "sample_filename" and "sample_rate". */
    void serialize (juce::ValueTree& node, int& version, juce::String& typeName) const override;

    /** "AudioSampleFile (null buffer)", or "AudioSampleFile: fn=" + file name + frame count. */
    juce::String getDescription() const override;

    /** The samples; null when there are none. */
    const juce::AudioBuffer<float>* getBuffer() const noexcept { return buffer.get(); }
    double getSampleRate() const noexcept { return sampleRate; }
    const juce::String& getFileName() const noexcept { return fileName; }

private:
    AudioSampleFile (std::unique_ptr<juce::AudioBuffer<float>> samples, double rate, juce::String name);

    const std::unique_ptr<juce::AudioBuffer<float>> buffer;
    const double sampleRate;
    const juce::String fileName;

    JUCE_DECLARE_NON_COPYABLE (AudioSampleFile)
};
} // namespace qvf

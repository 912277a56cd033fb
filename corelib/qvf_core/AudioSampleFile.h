#pragma once

#include "qvf_core/GarbageCollectedObject.h"
#include "qvf_core/Serializable.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

namespace qvf
{
/** An audio sample (float samples, their rate and the name of the file they came from) that lives
    in a property of the state tree and travels with the state, the settings and presets. Written,
    it becomes a "serialized_object" node holding a WAV file as text; read back, the creator
    registered for "audiosamplefile" rebuilds it.

    A sample keeps the node's properties it was read with (or made at its creation), and the
    version it was read with, and writes exactly those at every save: a stored sample is saved
    byte for byte as it came, whatever its bit depth, chunks, time stamp and version, so that a
    document taken once is taken again and two saves of it are equal. A node of a version later
    than serializedVersion is never handed to it (SerializableFactory): it stays as it came. A
    sample made in the program is written once, when it is made, as a 24-bit broadcast-wave file.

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

    /** A sample holding the given samples, written here and now as a 24-bit broadcast-wave file
        of at most two channels (the first two) whose metadata carries the time of its making; an
        empty buffer (no channels) stands for none. Null, with a log line, when the file would be
        larger than maxWavBytes (a reader would refuse it) or cannot be written. Any thread but the
        audio thread. */
    static Ptr create (juce::AudioBuffer<float> samples, double sampleRate, const juce::String& fileName);

    /** The creator registered for "audiosamplefile", reading versions up to serializedVersion:
        rebuilds a sample from its "serialized_object" node, keeping the node's version (this
        edition's when it has none). Null when the node holds no samples (empty data), or, with the
        reason in refusal, when its data is refused. Logs XML metadata chunks it skips. Runs on the
        thread that reads the tree. */
    static juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> createFromTree (const juce::ValueTree& node, juce::String& refusal);

    ~AudioSampleFile() override;

    /** Writes into the fresh node the properties (and any children) of the node it was read from,
        as they were, with that node's version; a sample made by create writes "sample_data" (the
        WAV file as JUCE's base-64 text; empty without samples), "sample_filename" and
        "sample_rate". Any thread. */
    void serialize (juce::ValueTree& node, int& version, juce::String& typeName) const override;

    /** "AudioSampleFile (null buffer)", or "AudioSampleFile: fn=" + file name + frame count. */
    juce::String getDescription() const override;

    /** The samples; null when there are none. */
    const juce::AudioBuffer<float>* getBuffer() const noexcept { return buffer.get(); }
    double getSampleRate() const noexcept { return sampleRate; }
    const juce::String& getFileName() const noexcept { return fileName; }

private:
    AudioSampleFile (std::unique_ptr<juce::AudioBuffer<float>> samples, double rate, juce::ValueTree node, int version);

    const std::unique_ptr<juce::AudioBuffer<float>> buffer;
    const double sampleRate;
    // What serialize writes: the node read (its text shared with the tree it came in, not copied),
    // or the one made at creation. Never changed, only read, so any thread may write it out.
    const juce::ValueTree written;
    const int writtenVersion;
    const juce::String fileName;

    JUCE_DECLARE_NON_COPYABLE (AudioSampleFile)
};
} // namespace qvf

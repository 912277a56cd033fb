#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace qvf::test
{
/** What the host hears from a processor, in order: "begin i", "change i", "end i". Message
    thread. */
struct HostRecorder : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        events.add ("change " + juce::String (index));
        lastValue = value;
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.add ("begin " + juce::String (index));
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.add ("end " + juce::String (index));
    }

    juce::StringArray events;
    float lastValue = -1.0f;
};
} // namespace qvf::test

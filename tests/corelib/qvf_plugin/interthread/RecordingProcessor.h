#pragma once

#include "qvf_plugin/store/PluginParameterDatabase.h"
#include "support/PlainAudioProcessor.h"
#include "support/TestProductIdentity.h"

#include <mutex>
#include <vector>

namespace qvf::test
{
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

/** A minimal processor with three legacy parameters, answered like the processor base: its
    setParameter hands the value to the parameter database. Everything the host would hear
    (gesture begin and end, parameter changes) is recorded, in order, as text:
    "begin 1", "change 1 0.5", "end 1". */
class RecordingProcessor : public PlainAudioProcessor,
                           private juce::AudioProcessorListener
{
public:
    RecordingProcessor() { addListener (this); }
    ~RecordingProcessor() override { removeListener (this); }

    void attach (PluginParameterDatabase* databaseToUse) { database = databaseToUse; }

    /** Takes and clears what the host heard so far. */
    juce::StringArray takeEvents()
    {
        const std::lock_guard<std::mutex> lock (eventsLock);
        auto taken = events;
        events.clear();
        return taken;
    }

    int getNumParameters() override { return getTestProductIdentity().numHostParameters; }

    void setParameter (int index, float normalisedValue) override
    {
        if (database != nullptr)
            database->setFromHost (index, normalisedValue);
    }

    float getParameter (int index) override
    {
        return database != nullptr ? database->getNormalisedTarget (index) : 0.0f;
    }

    const juce::String getName() const override { return "recording"; }
    void prepareToPlay (double, int) override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}

private:
    void record (const juce::String& event)
    {
        const std::lock_guard<std::mutex> lock (eventsLock);
        events.add (event);
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        record ("change " + juce::String (index) + " " + juce::String (value));
    }

    void audioProcessorChanged (juce::AudioProcessor*, const juce::AudioProcessorListener::ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        record ("begin " + juce::String (index));
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        record ("end " + juce::String (index));
    }

    PluginParameterDatabase* database = nullptr;
    std::mutex eventsLock;
    juce::StringArray events;
};

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
} // namespace qvf::test

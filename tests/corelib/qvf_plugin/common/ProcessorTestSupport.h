#pragma once

#include "qvf_plugin/common/VeltraneProcessor.h"
#include "qvf_plugin/presets/PluginPresetConfigurationTarget.h"

#include "corelib/qvf_plugin/presets/PresetTestSupport.h"
#include "corelib/qvf_plugin/store/StoreTestSupport.h"
#include "support/TestProductIdentity.h"

#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace qvf::test
{
class RecordingEngine;

/** What happened, in order, as numbers: the engine's calls and the ring records the tests post.
    Adding never allocates, so it can stand in the audio thread's path. */
class EventLog
{
public:
    enum Event
    {
        firstRing = 1,
        secondRing = 2,
        thirdRing = 3,
        engineBlock = 10,
        engineBypassedBlock = 11,
        enginePrepared = 12,
        engineDeleted = 13
    };

    void add (int event) noexcept
    {
        const int index = size.load();

        if (index < (int) events.size())
        {
            events[(size_t) index] = event;
            size.store (index + 1);
        }
    }

    std::vector<int> take()
    {
        std::vector<int> result (events.begin(), events.begin() + size.load());
        size.store (0);
        return result;
    }

    /** A ring record's target: notes the event and sends a router message with it. */
    void noteAndSend (int event)
    {
        add (event);

        if (router != nullptr)
            router->sendMessage (Msg (messageId, event));
    }

    MessageRouter* router = nullptr;
    int messageId = 0;

    /** The engine the factory made last. */
    RecordingEngine* engine = nullptr;
    int factoryCalls = 0;

private:
    std::array<int, 256> events {};
    std::atomic<int> size { 0 };
};

/** An engine that records its calls and can run a function inside a block. */
class RecordingEngine : public VeltraneSubProcessor
{
public:
    RecordingEngine (VeltraneProcessorInit& initToUse, EventLog& logToUse)
        : VeltraneSubProcessor (initToUse),
          log (logToUse)
    {
    }

    ~RecordingEngine() override { log.add (EventLog::engineDeleted); }

    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override
    {
        log.add (EventLog::engineBlock);

        if (onBlock)
            onBlock();
    }

    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override
    {
        log.add (EventLog::engineBypassedBlock);
    }

    void prepareToPlay (double, int) override
    {
        log.add (EventLog::enginePrepared);
        sampleRateSeenWhenPrepared = *init.sampleRate;
    }

    const VeltraneProcessorInit& getInit() const noexcept { return init; }

    std::function<void()> onBlock;
    double sampleRateSeenWhenPrepared = 0.0;

private:
    EventLog& log;
};

/** The preset target of a test processor: notes the "mark" of every tree applied to it. */
class CountingPresetTarget : public PluginPresetConfigurationTarget
{
public:
    CountingPresetTarget (MessageRouter& router, Store& storeToUse, ConfigurationTargetList& list,
                          std::vector<juce::String>& appliedMarksToUse)
        : PluginPresetConfigurationTarget (router, storeToUse, list, makeTestPresetTargetOptions()),
          appliedMarks (appliedMarksToUse)
    {
    }

    juce::String applyPreset (const juce::ValueTree& preset) override
    {
        appliedMarks.push_back (preset["mark"].toString());

        if (onApplying)
            onApplying (preset["mark"].toString());

        auto result = PluginPresetConfigurationTarget::applyPreset (preset);

        if (onApplied)
            onApplied (preset["mark"].toString());

        return result;
    }

    /** Called with the mark of each tree before it is applied. */
    std::function<void (const juce::String& mark)> onApplying;

    /** Called with the mark of each tree once it is applied. */
    std::function<void (const juce::String& mark)> onApplied;

private:
    std::vector<juce::String>& appliedMarks;
};

/** A product as small as the base allows: the three stereo parameters (or the given definition),
    the recording engine and, unless told otherwise, a "plugin_presets" target. */
class TestProcessor : public VeltraneProcessor
{
public:
    struct Options
    {
        FunctionInitialiser::Function definition = [] (Store& s)
        { defineStereoParameters (s); };
        bool withPresetTarget = true;
        bool withEngineFactory = true;
    };

    TestProcessor (EventLog& log, std::vector<juce::String>& appliedMarks, Options options)
        : VeltraneProcessor (getTestProductIdentity(),
                             FunctionInitialiser::make (std::move (options.definition)),
                             options.withEngineFactory ? makeEngineFactory (log) : EngineFactory())
    {
        if (options.withPresetTarget)
            presetTarget.emplace (router, store, configurationTargets, appliedMarks);
    }

    TestProcessor (EventLog& log, std::vector<juce::String>& appliedMarks)
        : TestProcessor (log, appliedMarks, Options())
    {
    }

    ~TestProcessor() override { holdMessageManagerLockForTeardown(); }

    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }

    std::optional<CountingPresetTarget> presetTarget;

private:
    static EngineFactory makeEngineFactory (EventLog& log)
    {
        return [&log] (VeltraneProcessorInit& init)
        {
            ++log.factoryCalls;
            log.engine = new RecordingEngine (init, log);
            return log.engine;
        };
    }
};

/** A state chunk in the "VC2!" layout around the given bytes, with the given stored length
    (by default the true one). */
inline juce::MemoryBlock makeChunk (const juce::MemoryBlock& text, std::optional<juce::uint32> storedLength = {})
{
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt ((int) storedLength.value_or ((juce::uint32) text.getSize()));
    out.write (text.getData(), text.getSize());
    out.writeByte (0);
    return out.getMemoryBlock();
}

inline juce::MemoryBlock makeChunk (const juce::String& text, std::optional<juce::uint32> storedLength = {})
{
    return makeChunk (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), storedLength);
}
} // namespace qvf::test

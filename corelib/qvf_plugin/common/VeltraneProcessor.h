#pragma once

#include "qvf_core/CrashSubmitter.h"
#include "qvf_core/OutsideNames.h"
#include "qvf_core/ProductIdentity.h"
#include "qvf_plugin/common/ProcessExitGuard.h"
#include "qvf_plugin/common/VeltraneSubProcessor.h"
#include "qvf_plugin/interthread/AudioStream.h"
#include "qvf_plugin/interthread/AutomationStatus.h"
#include "qvf_plugin/interthread/CriticalThreadMessageHandler.h"
#include "qvf_plugin/interthread/CriticalThreadMessageRouter.h"
#include "qvf_plugin/interthread/MessageRouter.h"
#include "qvf_plugin/interthread/PluginJobQueues.h"
#include "qvf_plugin/presets/ConfigurationTargetList.h"
#include "qvf_plugin/store/PluginParameterDatabase.h"
#include "qvf_plugin/store/Store.h"
#include "qvf_plugin/xci/context/ProcessorAccess.h"
#include "qvf_plugin/xci/looks/LookAndFeelQV.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace qvf
{
/** The framework's plug-in processor: what a VST3 host drives through juce::AudioProcessor, and
    the owner of everything one plug-in instance keeps outside its editor.

    It declares a stereo input "Input" and output "Output" (inactive until the wrapper applies the
    product's channel configuration; the input may be mono), holds the instance's router, job rings, state store,
    parameter database and stream registry, shares the process's crash submitter and
    look-and-feel, and forwards every audio callback to the engine that the product's factory
    returns at the end of construction. It presents the legacy host parameters that the product's
    identity counts (the parameter database's) and one program, and saves and restores the store's "current" tree
    as a "VC2!" chunk; a restore reaches the store through the preset target ("plugin_presets")
    before setStateInformation returns.

    Abstract: the product derives from it, supplies the definition and the engine factory and
    answers the remaining juce::AudioProcessor operations.

    Threads. Construction, teardown, getStateInformation and setStateInformation may come from a
    host thread. All but getStateInformation hold JUCE's message-manager lock, so the "message
    thread only" parts below them hold (a product adds its own steps to construction and teardown
    under the same lock, see createPluginFilter and holdMessageManagerLockForTeardown); a save
    reads the store's mirror instead, and never waits for the message thread. The block functions
    run on the audio thread and take no lock; the parameter answers may run on any thread and take
    no lock.
*/
class VeltraneProcessor : public juce::AudioProcessor,
                          public CriticalThreadMessageHandler,
                          public QvfMessageHandler,
                          public ProcessorAccess,
                          private juce::AsyncUpdater
{
public:
    using EngineFactory = std::function<VeltraneSubProcessor*(VeltraneProcessorInit&)>;

    /** Persisted chunk layout: JUCE's XML-to-binary block, magic "VC2!" then the text length. */
    static constexpr juce::uint32 stateChunkMagic = 0x21324356;
    static constexpr int stateChunkHeaderSize = 8;
    static constexpr const char* debugLogFileName = "VeltraneDebugLog.txt";

    /** How long a restore from a host thread waits for the message thread; a restore that cannot
        have it by then is deferred. */
    static constexpr int restoreLockTimeoutMs = 100;

    /** Builds the instance in the documented order: installs the product's identity for the
        process (it must outlive every instance), then crash submitter, router, job rings (their timer
        starts), relay, target list, store (which runs the definition once and deletes it),
        automation status, parameter database, stream registry, look-and-feel; then
        calls the factory once with the smoother, the sample rate, isCriticalThread = true and this
        processor, keeps the engine, and makes the shared look-and-feel JUCE's default; last, it
        holds the names of its trees as the program's own (OutsideNames). While it lives, it keeps
        room for the names of small documents (OutsideNames::InstanceRoom). An empty factory
        throws std::bad_function_call. */
    VeltraneProcessor (const ProductIdentity& identity,
                       std::unique_ptr<StoreDefinitionInitalizer> definition,
                       const EngineFactory& engineFactory);

    /** Closes the three rings, empties the router's handler lists, runs every record still queued
        (third ring, then second, then first) on this thread, deletes the engine, then the remaining
        members in reverse order. */
    ~VeltraneProcessor() override;

    //==============================================================================
    /** The host's preparing thread, never during a block: stores the sample rate, prepares the
        engine and runs the records queued for the audio thread. The first copy of the live state
        is installed there, so moving the engine's bindings onto it allocates outside any block. */
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;

    /** The host's thread, once blocks have stopped and never during one: runs the records queued
        for the audio thread, and until the next prepareToPlay the message thread runs them, so
        that a state replaced meanwhile is let go on the audio side as well. */
    void releaseResources() override;

    /** Audio thread: runs the records queued for the audio thread, then the engine's block (or
        its bypassed block), with denormals flushed. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    /** Any thread: a stereo output fed by a mono or a stereo input. Every other layout is refused,
        among them two-channel sets that are not left and right (centre and LFE, say). A mono input
        reaches the engine on both channels. */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

    /** The identity's host parameters, through JUCE's legacy index-based operations. Indices
        outside them are ignored (setParameter) or answered with 0 and an empty name. */
    int getNumParameters() override;
    float getParameter (int index) override;

    /** De-normalises the value, clamped to 0..1 first, and makes it the parameter's target. */
    void setParameter (int index, float normalisedValue) override;
    float getParameterDefaultValue (int index) override;
    const juce::String getParameterName (int index) override;

    /** Always empty. */
    const juce::String getParameterText (int index) override;

    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    //==============================================================================
    /** Any thread but the audio thread, without waiting for the message thread: the store's
        "current" tree as a "VC2!" chunk, holding every change the message thread made before the
        call and every value the host set before it. The live tree is not changed. While a
        deferred restore waits, its chunk is the answer, with the values the host set since. */
    void getStateInformation (juce::MemoryBlock& destData) override;

    /** Any thread (takes the message-manager lock): parses a "VC2!" chunk and applies its tree
        through the "plugin_presets" target before returning, so the host reads the restored
        parameters right after the call, and the parameter changes reach it inside the call, where
        the host takes them for the restore rather than for edits. A restore asked for while one
        runs (by an observer of the restored state) is applied when that one ends, still inside the
        outer call; of several such, only the last. A malformed chunk (null, under 9 bytes, wrong
        magic, length 0 or less, text that is not UTF-8 or not XML, a root other than "current") is
        ignored and changes nothing.

        A host thread waits at most restoreLockTimeoutMs for the lock: when the message thread
        is held up (by a host that holds a lock of its own the message thread wants), the restore
        is applied as soon as the message thread is free, the last one given winning, and logged.
        Until then getStateInformation answers with it. A parameter the host sets after the call
        keeps the value it set, in those answers and when the restore is applied. */
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Any thread: setStateInformation, answering whether the state was taken: applied, or
        deferred until the message thread is free. A state refused (logged), or one whose restore
        ran out of memory (logged, throwing nothing), answers false. The VST3 client's copy calls
        this, so that the host hears of a refusal (juce::AudioProcessor's call answers nothing). */
    bool restoreHostState (const void* data, int sizeInBytes);

    //==============================================================================
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    const juce::String getName() const override;

    /** Message thread. Registered for no message; does nothing. */
    void handleMessage (const Msg& message) override;

    /** Message thread: the gesture table the widgets bracket their drags with. */
    AutomationStatus& getAutomationStatus() noexcept override { return automationStatus; }

    //==============================================================================
private:
    // Members are built in this order and destroyed in reverse. The lock comes first so that it
    // is held while everything else is built, and, once teardown has taken it, until everything
    // else is gone. Before it, the guard that parks the message thread if the host exits the process
    // while this instance lives.
    ProcessExitGuard exitGuard;
    std::optional<juce::MessageManagerLock> messageManagerLock;
    const ProductIdentity& identity;
    juce::SharedResourcePointer<CrashSubmitter> crashSubmitter;
    // Kept before the store reads the settings file and the "Default" preset.
    OutsideNames::InstanceRoom namesRoom;

public:
    // Reached directly by the editor, the stream listeners and the engine; message thread unless
    // their class says otherwise.
    MessageRouter router;
    PluginJobQueues jobQueues;
    CriticalThreadMessageRouter criticalThreadRouter;
    ConfigurationTargetList configurationTargets;
    Store store;
    AutomationStatus automationStatus;
    PluginParameterDatabase parameters;
    /** The engine's audio taps by name; the engine owns the streams. */
    std::map<juce::String, AudioStream*> audioStreams;

protected:
    /** For a product's destructor, as its first statement: takes JUCE's message-manager lock and
        keeps it until the last member of this base is gone, so the product's own members are
        destroyed under it too when a host thread releases the instance. */
    void holdMessageManagerLockForTeardown();

private:
    void drainIncomingMessages() noexcept;
    void spreadMonoInput (juce::AudioBuffer<float>& buffer) const noexcept;
    void applyRestore (ConfigurationTarget& target, const juce::ValueTree& state);
    /** restoreHostState, which may throw when memory runs out. */
    bool restoreState (const void* data, int sizeInBytes);
    /** Applies a state made from a document the gate took (OutsideTree::fromXml); with a mark,
        the values the host set since it go in over the state's. */
    void restoreFromTree (juce::ValueTree tree, std::optional<juce::uint32> hostChangesMark = std::nullopt);

    void handleAsyncUpdate() override;

    /** The live state as a save writes it: a copy of the store's mirror with what the host set. */
    juce::ValueTree copyStateToSave() const;

    /** Holds the names of every document the instance writes from its built-in state, its host
        state and its presets, and of its store, as the program's own: a document of them is never
        refused for the names other documents hold. */
    void holdOwnNames();

    juce::SharedResourcePointer<LookAndFeelQV> lookAndFeel;
    std::unique_ptr<VeltraneSubProcessor> subProcessor;
    double sampleRate = 44100.0;

    /** A restore waiting for the running one to end; message thread (or the lock's holder). */
    struct PendingRestore
    {
        ConfigurationTarget* target = nullptr;
        juce::ValueTree state;
    };

    bool restoreRunning = false;
    std::optional<PendingRestore> restoreAfterRunning;

    /** A restore a host thread gave while the message thread was held up; any thread, under
        stateLock. It stays in place until it has been applied, so that a save meanwhile, which
        cannot see a restore half applied, answers with it. */
    struct DeferredRestore
    {
        std::unique_ptr<juce::XmlElement> xml;
        juce::MemoryBlock chunk;      ///< as the host gave it, the answer to a save meanwhile
        juce::uint32 hostChangesMark; ///< what the host set since is newer, and wins over the restore
    };

    juce::CriticalSection stateLock;
    std::shared_ptr<const DeferredRestore> deferredRestore;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeltraneProcessor)
};
} // namespace qvf

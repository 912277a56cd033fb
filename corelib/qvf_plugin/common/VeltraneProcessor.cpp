#include "qvf_plugin/common/VeltraneProcessor.h"

#include "qvf_core/BoundedFileReader.h"
#include "qvf_core/LogMessage.h"
#include "qvf_core/OutsideTree.h"
#include "qvf_core/OutsideXml.h"
#include "qvf_core/PlatformFolders.h"
#include "qvf_core/SerializedObjects.h"
#include "qvf_plugin/common/BoundedMessageManagerLock.h"
#include "qvf_plugin/common/VeltranePluginEditor.h"
#include "qvf_plugin/presets/ConfigurationTarget.h"
#include "qvf_plugin/presets/LibraryLocation.h"
#include "qvf_plugin/presets/PluginPresetConfigurationTarget.h"
#include "qvf_plugin/presets/PresetFileFormat.h"
#include "qvf_plugin/wizards/PluginTour.h"
#include "qvf_plugin/xci/widgets/MainMenu.h"
#include "qvf_plugin/xci/windows/XciSplashScreen.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace qvf
{
namespace
{
/** The opt-in debug log: whether "VeltraneDebugLog.txt" existed in the home folder when the first
    state restore of the process looked, decided once for the process's life. */
struct DebugLog
{
    juce::File file;
    bool enabled = false;

    static const DebugLog& get()
    {
        static const DebugLog log = []
        {
            const auto logFile = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                     .getChildFile (VeltraneProcessor::debugLogFileName);
            return DebugLog { logFile, isUsableOptInLog (logFile) };
        }();

        return log;
    }

    void write (const juce::String& event, const juce::String& function) const
    {
        if (enabled)
            appendLineToExistingFile (file, "--  " + juce::Time::getCurrentTime().toString (true, true) + ":"
                                                + event.paddedRight (' ', 50) + " --- " + function);
    }
};

/** The settings the framework reads by name from the settings file, beside those the store
    names itself: no stored object may stand for one. */
juce::StringArray getFrameworkSettingNames()
{
    return { VeltranePluginEditor::sendCrashReportsSetting,
             VeltranePluginEditor::widthSetting,
             VeltranePluginEditor::heightSetting,
             PluginTour::finishedToursSetting,
             qvf::XciSplashScreen::shownDaySetting,
             MainMenu::siteAddressSetting,
             LibraryLocation::libraryDirectorySetting,
             CrashSubmitter::endpointSettingName };
}

const ProductIdentity& installed (const ProductIdentity& identity)
{
    installProductIdentity (identity);
    return identity;
}
} // namespace

VeltraneProcessor::VeltraneProcessor (const ProductIdentity& productIdentity,
                                      std::unique_ptr<StoreDefinitionInitalizer> definition,
                                      const EngineFactory& engineFactory)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), false)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), false)),
      messageManagerLock (std::in_place),
      identity (installed (productIdentity)),
      criticalThreadRouter (router, jobQueues.getToAudioThread(), jobQueues.getToMessageThread()),
      store (std::move (definition), jobQueues.getToAudioThread(), getFrameworkSettingNames()),
      automationStatus (*this, identity.numHostParameters),
      parameters (automationStatus, store, *this, identity.numHostParameters)
{
    VeltraneProcessorInit init;
    init.parameters = &parameters.getSmoother();
    init.sampleRate = &sampleRate;
    init.isCriticalThread = true;
    init.processor = this;

    subProcessor.reset (engineFactory (init));
    holdOwnNames();

    // The look becomes JUCE's default only when an editor is made: a host that never opens one
    // pays for no desktop and no tooltip window.

    messageManagerLock.reset();
}

VeltraneProcessor::~VeltraneProcessor()
{
    holdMessageManagerLockForTeardown();

    // A restore still deferred reaches no one.
    cancelPendingUpdate();
    jobQueues.closeAll();

    // Whatever the leftover records send from here on reaches nobody: the handlers may already be
    // half gone with the product's part of the instance.
    router.removeAllHandlers();
    jobQueues.runAllPending();

    // The members go in reverse order: first the engine, then the look-and-feel reference, the
    // stream registry, the parameter database and the rest.
}

void VeltraneProcessor::holdMessageManagerLockForTeardown()
{
    if (! messageManagerLock.has_value())
        messageManagerLock.emplace();
}

//==============================================================================
void VeltraneProcessor::prepareToPlay (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    subProcessor->prepareToPlay (newSampleRate, maximumBlockSize);

    // No block runs meanwhile, and the ring has this one reader at a time.
    jobQueues.audioThreadStarts();
}

void VeltraneProcessor::releaseResources()
{
    // No block may come for a long time: what waits for one (the copy of a state replaced since
    // the last block, and the copy in use before it) is taken or let go on this side instead.
    jobQueues.audioThreadStops();
}

void VeltraneProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    drainIncomingMessages();
    spreadMonoInput (buffer);
    subProcessor->processBlock (buffer, midi);
}

void VeltraneProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    drainIncomingMessages();
    spreadMonoInput (buffer);
    subProcessor->processBlockBypassed (buffer, midi);
}

void VeltraneProcessor::spreadMonoInput (juce::AudioBuffer<float>& buffer) const noexcept
{
    // The engine works on left and right: a mono source sits in the middle, on both.
    if (getMainBusNumInputChannels() == 1 && buffer.getNumChannels() >= 2)
        buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());
}

bool VeltraneProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Compared as channel sets, not counted: two channels are stereo only as left and right.
    const auto input = layouts.getMainInputChannelSet();

    return layouts.inputBuses.size() == 1 && layouts.outputBuses.size() == 1
           && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
           && (input == juce::AudioChannelSet::mono() || input == juce::AudioChannelSet::stereo());
}

void VeltraneProcessor::drainIncomingMessages() noexcept
{
    jobQueues.runPendingTowardsAudioThread();
}

//==============================================================================
int VeltraneProcessor::getNumParameters()
{
    return parameters.getNumParameters();
}

float VeltraneProcessor::getParameter (int index)
{
    return parameters.getNormalisedTarget (index);
}

void VeltraneProcessor::setParameter (int index, float normalisedValue)
{
    // A host value outside 0..1 would put the target outside the parameter's range (and a NaN
    // would never leave the smoother): clamp it, and ignore what is not a number at all.
    if (std::isnan (normalisedValue))
        return;

    parameters.setFromHost (index, juce::jlimit (0.0f, 1.0f, normalisedValue));
}

float VeltraneProcessor::getParameterDefaultValue (int index)
{
    if (const auto* representation = parameters.getRepresentation (index))
        return representation->normalise (representation->defaultValue);

    return 0.0f;
}

const juce::String VeltraneProcessor::getParameterName (int index)
{
    if (const auto* representation = parameters.getRepresentation (index))
        return representation->name;

    return {};
}

const juce::String VeltraneProcessor::getParameterText (int)
{
    return {};
}

const juce::String VeltraneProcessor::getName() const
{
    return identity.name;
}

void VeltraneProcessor::handleMessage (const Msg&) {}

//==============================================================================
void VeltraneProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    std::shared_ptr<const DeferredRestore> deferred;

    {
        const juce::ScopedLock guard (stateLock);
        deferred = deferredRestore;
    }

    juce::ValueTree state;

    if (deferred != nullptr)
    {
        if (! parameters.anyHostValueSetSince (deferred->hostChangesMark))
        {
            destData = deferred->chunk;
            return;
        }

        // What the host set after it gave the restore is newer than the restore: the answer holds
        // it over the restored values, as the live state will once the restore is applied.
        state = OutsideTree::fromXml (*deferred->xml);
        parameters.writeHostValuesSetSince (state, deferred->hostChangesMark);
    }
    else
    {
        // Taken from the store's mirror, never from the live tree: the message thread may be held
        // up by the very host that asks, and a save must not wait for it. What the host set
        // reaches the store only at the database's next tick, so it is written into the copy
        // here; a stored value that is no finite number is replaced by the host's as well, so
        // none is ever written.
        state = copyStateToSave();
    }

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

juce::ValueTree VeltraneProcessor::copyStateToSave() const
{
    auto state = store.copyCurrentState();
    parameters.writeHostValuesInto (state);

    // Objects are serialised into the copy: the live tree keeps them as they are.
    serializeObjectsInTree (state);
    return state;
}

void VeltraneProcessor::holdOwnNames()
{
    // The store's trees, and the state as a save writes it; the preset targets hold what a preset
    // file adds.
    for (const auto& xml : { store.getRoot().createXml(), copyStateToSave().createXml() })
        if (xml != nullptr)
            OutsideNames::holdOwnNames (*xml);
}

void VeltraneProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    restoreHostState (data, sizeInBytes);
}

bool VeltraneProcessor::restoreHostState (const void* data, int sizeInBytes)
{
    DebugLog::get().write ("** Host called setStateInformation()",
                           "virtual void qvf::VeltraneProcessor::setStateInformation");

    // An exception would end the host.
    return OutsideXml::readGuarded ("the state the host restored", false, [&]
                                    { return restoreState (data, sizeInBytes); });
}

bool VeltraneProcessor::restoreState (const void* data, int sizeInBytes)
{
    const auto refuse = [] (const juce::String& reason)
    {
        QVF_LOG_MESSAGE (LogLevel::error, "Refused to read %s.", "the state the host restored: " + reason);
        return false;
    };

    // The chunk comes from the host's project file: every size is checked before it is used.
    if (data == nullptr || sizeInBytes <= stateChunkHeaderSize)
        return refuse ("it is too short to hold a state");

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != stateChunkMagic)
        return refuse ("it does not begin with the mark of this program's state");

    const auto storedLength = (int) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (storedLength <= 0)
        return refuse ("its stored length is not above zero");

    const auto* text = bytes + stateChunkHeaderSize;
    int textLength = juce::jmin (sizeInBytes - stateChunkHeaderSize, storedLength);

    // No host or edition writes a byte-order mark here, but the text is the same document with
    // one, as it is in a preset file, whose reader drops it too; JUCE's parser would take it for
    // text before the root.
    if (textLength >= 3 && juce::CharPointer_UTF8::isByteOrderMark (text))
    {
        text += 3;
        textLength -= 3;
    }

    if (textLength == 0 || text[0] == 0)
        return refuse ("it holds no text");

    // Refused before a byte of it is checked, decoded or copied.
    if (! OutsideXml::admitsSize (textLength, "the state the host restored"))
        return false;

    // JUCE's writer leaves one zero byte after the text, which ends the chunk (and is the text's
    // last byte when the stored length reaches past the bytes given). Any other zero byte in the
    // text would end it there for JUCE, all after it dropped without a word.
    const auto* chunkEnd = static_cast<const char*> (data) + sizeInBytes;

    if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, (size_t) textLength)); zero != nullptr && zero != chunkEnd - 1)
        return refuse (BoundedFileReader::zeroByteReason);

    // JUCE decodes UTF-8 without bounds of its own, and writes a surrogate as a reference no
    // reader takes: only valid text, each sequence one character, reaches it.
    if (! BoundedFileReader::isValidUtf8 (text, (size_t) textLength))
        return refuse ("it is not valid UTF-8 text");

    // Judged where it lies when that zero byte ends it: a refused document is never copied.
    const auto given = (size_t) (chunkEnd - text);
    const bool ended = std::memchr (text, 0, std::min (given, (size_t) textLength + 1)) != nullptr;
    auto xml = ended ? OutsideXml::parse (text, (size_t) textLength, "the state the host restored")
                     : OutsideXml::parse (juce::String::fromUTF8 (text, textLength), "the state the host restored");

    if (xml == nullptr)
        return false;

    // Judged here, before a restore is deferred, so that the host hears of the refusal. Compared
    // exactly: JUCE's hasTagName ignores case.
    if (xml->getTagName() != PresetFileFormat::rootType.toString())
        return refuse ("its root element is not \"" + PresetFileFormat::rootType.toString() + "\"");

    // Made once, judged here and applied below; a restore deferred makes its own when applied.
    auto tree = OutsideTree::fromXml (*xml);

    if (const auto reason = findStoredObjectRefusal (tree, store.getSettingNames()); reason.isNotEmpty())
        return refuse (reason);

    const BoundedMessageManagerLock lock (restoreLockTimeoutMs);

    if (! lock.isLocked())
    {
        QVF_LOG_MESSAGE (LogLevel::info, "The message thread is busy: the state the host restored is applied %s.",
                         "as soon as it is free");
        {
            // Marked before the call returns: whatever the host sets from here on is newer.
            const juce::ScopedLock guard (stateLock);
            deferredRestore = std::make_shared<const DeferredRestore> (DeferredRestore {
                std::move (xml), juce::MemoryBlock (data, (size_t) sizeInBytes), parameters.markHostChanges() });
        }

        triggerAsyncUpdate();
        return true;
    }

    {
        // This restore is newer than any still waiting.
        const juce::ScopedLock guard (stateLock);
        deferredRestore.reset();
    }

    restoreFromTree (std::move (tree));
    return true;
}

void VeltraneProcessor::handleAsyncUpdate()
{
    // A host thread may replace the waiting restore while this one is applied: then the newer one
    // follows.
    for (;;)
    {
        std::shared_ptr<const DeferredRestore> restore;

        {
            const juce::ScopedLock guard (stateLock);
            restore = deferredRestore;
        }

        if (restore == nullptr)
            return;

        // The host's changes since it gave the restore go into the restored tree; those it makes
        // while the restore is applied follow it.
        const auto whileApplied = parameters.markHostChanges();

        // An exception would end the host here as much as in the host's own call.
        OutsideXml::readGuarded ("the state the host restored", false, [&]
                                 {
            restoreFromTree (OutsideTree::fromXml (*restore->xml), restore->hostChangesMark);
            return true; });

        parameters.reapplyHostValuesSetSince (whileApplied);

        const juce::ScopedLock guard (stateLock);

        if (deferredRestore == restore)
        {
            deferredRestore.reset();
            return;
        }
    }
}

void VeltraneProcessor::restoreFromTree (juce::ValueTree tree, std::optional<juce::uint32> hostChangesMark)
{
    auto* target = configurationTargets.findByInstanceTag (PluginPresetConfigurationTarget::stateTargetTag);

    if (target == nullptr)
        return;

    deserializeObjectsInTree (tree);

    if (hostChangesMark.has_value())
        parameters.writeHostValuesSetSince (tree, *hostChangesMark);

    applyRestore (*target, tree);
}

void VeltraneProcessor::applyRestore (ConfigurationTarget& target, const juce::ValueTree& state)
{
    // The host copies every parameter to its side as soon as the call returns: the state must be
    // in place by then. An observer of the restored state may ask for another restore while this
    // one runs; it follows this one, and of several only the last is applied.
    if (restoreRunning)
    {
        restoreAfterRunning = PendingRestore { &target, state };
        return;
    }

    const juce::ScopedValueSetter<bool> running (restoreRunning, true);
    std::optional<PendingRestore> next = PendingRestore { &target, state };

    while (next.has_value())
    {
        next->target->applyStateJob (next->state);
        next = std::exchange (restoreAfterRunning, std::nullopt);
    }
}
} // namespace qvf

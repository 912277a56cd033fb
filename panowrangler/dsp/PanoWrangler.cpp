#include "panowrangler/dsp/PanoWrangler.h"

#include "panowrangler/state/PanoWranglerMessageIds.h"
#include "panowrangler/state/PanoWranglerStoreIds.h"

#include "qvf_plugin/common/VeltraneProcessor.h"
#include "qvf_plugin/interthread/Msg.h"

namespace
{
namespace ids = PanoWranglerStoreIds;

juce::String otherPath (const char* property)
{
    return juce::String ("/") + ids::other + "[" + property + "]";
}

// The delay storage starts on a page and its lines lie end to end. Each line's length is a power of
// two of at least 8 192 samples (32 KiB, whole pages), which leaves the line after it on a page
// too; checked here is what a delay line asserts, its start on PanoWranglerDelayLine::alignmentBytes.
constexpr bool keepsTheNextLineAligned (int length)
{
    return length % (PanoWranglerDelayLine::alignmentBytes / (int) sizeof (float)) == 0;
}

static_assert (keepsTheNextLineAligned (PanoWranglerShiftLine::delayLength)
                   && keepsTheNextLineAligned (PanoWrangler::delayLineLength)
                   && keepsTheNextLineAligned (PanoWrangler::stereoDelayLength)
                   && keepsTheNextLineAligned (PanoWranglerDimensionExpander::ringLength),
               "a line's length moves the next line's start off its alignment");
} // namespace

PanoWrangler::PanoWrangler (qvf::VeltraneProcessorInit& initToUse)
    : qvf::VeltraneSubProcessor (initToUse)
{
    auto& processor = *init.processor;

    const auto bind = [&] (auto& property, const juce::String& path)
    {
        qvf::ValueTreeLocation location ({}, {});
        bindStoreValue (location, init.isCriticalThread, processor, path);
        property.set (location);
    };

    bind (fxSelection, otherPath (ids::fxSelection));
    bind (modDestinationA, otherPath (ids::modDestinationA));
    bind (lfoShape, otherPath (ids::lfoShape));
#define PANOWRANGLER_BIND_PROPERTY(id, storedName, field, type, initial, upgraded, upgradePosition) \
    bind (inputRouting.field, ids::inputRoutingPath (ids::id));
    PANOWRANGLER_INPUT_ROUTING_SETTINGS (PANOWRANGLER_BIND_PROPERTY)
#undef PANOWRANGLER_BIND_PROPERTY
    bind (outputMode, otherPath (ids::outputMode));
    bind (shiftLeftRightSwap, juce::String ("/") + ids::other + "/" + ids::other + "[" + ids::shiftLeftRightSwap + "]");
    bind (isUsingPanBeforeWidth, otherPath (ids::isUsingPanBeforeWidth));

    for (auto* stream : { &inputStream, &outputStream })
        processor.audioStreams[stream->getName()] = stream;

    lfoClock.setRate (lfoClockRate);

    shiftLineA.link (shiftLineB);
    shiftLineB.link (shiftLineA);
}

PanoWrangler::~PanoWrangler() = default;

void PanoWrangler::bindStoreValue (qvf::ValueTreeLocation& location, bool isCriticalThread,
                                   qvf::VeltraneProcessor& processor, const juce::String& path)
{
    auto& store = processor.store;

    if (isCriticalThread)
    {
        // The copy's root holds one node, of the type of the node it mirrors ("current").
        const auto root = store.getCriticalThreadValueTree().getCriticalRoot();
        const auto mirrored = root.getChild (0);
        const auto base = mirrored.isValid() ? "/" + mirrored.getType().toString() : juce::String ("/");
        location = qvf::ValueTreeLocation (qvf::ValueTreeLocation (base, root), path);
    }
    else
    {
        location = qvf::ValueTreeLocation (qvf::ValueTreeLocation (qvf::Current::path + "/", store.getRoot()), path);
    }
}

//==============================================================================
void PanoWrangler::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    auto& smoother = *init.parameters;
    smoother.resetSampleCounter();

    const auto& routed = chain.routeInput (buffer, readInputRouting(), init.processor->getTotalNumInputChannels());
    inputStream.pushBlock (routed);

    lfoClock.setSampleRate (*init.sampleRate);

    chain.applyStereoMatrix (routed, buffer, smoother);
    smoother.addToSampleCounter (buffer.getNumSamples());

    PanoWranglerStereoChain::applyOutputMode (buffer, outputMode.get());
    outputStream.pushBlock (buffer);

    postLfoValue();
}

PanoWranglerStereoChain::InputRouting PanoWrangler::readInputRouting() const noexcept
{
    PanoWranglerStereoChain::InputRouting routing;
#define PANOWRANGLER_READ_PROPERTY(id, storedName, field, type, initial, upgraded, upgradePosition) routing.field = inputRouting.field.get();
    PANOWRANGLER_INPUT_ROUTING_SETTINGS (PANOWRANGLER_READ_PROPERTY)
#undef PANOWRANGLER_READ_PROPERTY
    return routing;
}

void PanoWrangler::postLfoValue()
{
    // The ring drops the record when it is full or closed; the panel then misses one value.
    if (init.isCriticalThread)
        init.processor->criticalThreadRouter.postToMessageThread ({ PanoWranglerMessageIds::lfoValueMessageId, lfo.getOutput() });
}

void PanoWrangler::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int numSamples = buffer.getNumSamples();

    if (init.processor->getTotalNumInputChannels() == 1 && buffer.getNumChannels() >= 2 && numSamples > 0)
        buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);

    // No taps: with no blocks coming, the displays fall as they do for silence.
}

void PanoWrangler::prepareToPlay (double, int maximumBlockSize)
{
    const double sampleRate = *init.sampleRate;

    chain.prepare (maximumBlockSize);

    shiftLineA.prepare (sampleRate);
    shiftLineB.prepare (sampleRate);

    inputStream.setSampleRate (sampleRate);
    outputStream.setSampleRate (sampleRate);
}

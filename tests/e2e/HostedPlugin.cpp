/*
 * Loads the built VST3 bundle through JUCE's hosting for the tests, and takes apart and rebuilds
 * the state a host saves for it. That state is nested: JUCE's binary XML holds an "IComponent"
 * element whose text is the component state in base-64, and inside those bytes a "VC2!" chunk
 * holds the plug-in's own XML. componentState and withComponentState unwrap and rewrap the outer
 * layer, findPluginChunk locates the inner chunk, and componentWithPluginChunk splices a new one
 * in. Loading failures go through ADD_FAILURE, so the current test fails while the caller gets
 * null or an empty result.
 */
#include "HostedPlugin.h"

#include "support/HostedBundle.h"

#include <gtest/gtest.h>
#include <public.sdk/source/common/memorystream.h>

#include <cstring>
#include <optional>
#include <sstream>

namespace qvf::test
{
namespace
{
// Name of the child element of the host's XML whose text is the component state in base-64;
// componentState reads it and withComponentState rewrites it.
constexpr const char* componentStateTag = "IComponent";

/** Where the plug-in's "VC2!" chunk lies inside the component state: offset and size. */
struct ChunkPlace
{
    // size covers the whole chunk, from the magic through the terminating zero: 9 bytes plus the
    // text length.
    size_t offset = 0, size = 0;
};

// Takes the first "VC2!" whose chunk fits in the block and skips any match whose chunk would run
// past the end. Example: magic at 40 with a length of 100 needs at least 149 bytes and gives
// offset 40, size 109.
std::optional<ChunkPlace> findPluginChunk (const juce::MemoryBlock& component)
{
    const auto* bytes = static_cast<const char*> (component.getData());
    const auto size = component.getSize();

    for (size_t i = 0; i + 8 <= size; ++i)
    {
        if (std::memcmp (bytes + i, "VC2!", 4) != 0)
            continue;

        // Magic, text length, text and its terminating zero (JUCE's XML-to-binary layout).
        const auto textLength = (size_t) juce::ByteOrder::littleEndianInt (bytes + i + 4);

        if (i + 9 + textLength <= size)
            return ChunkPlace { i, 9 + textLength };
    }

    return std::nullopt;
}

/** Adds delta to the big-endian 32-bit size at offset. */
void adjustBigEndianSize (juce::MemoryBlock& block, size_t offset, int delta)
{
    auto* bytes = static_cast<char*> (block.getData()) + offset;
    // Reads the big-endian value, adds delta as a signed number and writes it back big-endian;
    // 1000 with a delta of -20 becomes 980. The caller must keep offset + 4 within the block.
    const auto value = juce::ByteOrder::swapIfLittleEndian ((juce::uint32) ((juce::int32) juce::ByteOrder::bigEndianInt (bytes) + delta));
    std::memcpy (bytes, &value, sizeof (value));
}
} // namespace

juce::File HostedPlugin::bundle()
{
    return juce::File (QVF_TEST_VST3_BUNDLE);
}

juce::File HostedPlugin::moduleFile()
{
    // Follows the Linux x86_64 bundle layout: for Name.vst3 this is Contents/x86_64-linux/Name.so.
    return bundle().getChildFile ("Contents/x86_64-linux").getChildFile (bundle().getFileNameWithoutExtension() + ".so");
}

juce::OwnedArray<juce::PluginDescription> HostedPlugin::scan()
{
    return HostedBundle::scan (bundle());
}

std::unique_ptr<juce::AudioPluginInstance> HostedPlugin::instantiate (double sampleRate, int blockSize)
{
    std::ostringstream failures;
    // The loader's reasons for failing become the test failure's message; null is still returned
    // so the caller can stop with ASSERT_NE.
    auto instance = HostedBundle::load (bundle(), sampleRate, blockSize, failures);

    if (instance == nullptr)
        ADD_FAILURE() << failures.str();

    return instance;
}

std::vector<std::unique_ptr<juce::AudioPluginInstance>> HostedPlugin::instantiatePlaying (int count)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;

    // Any failure discards the instances already made and returns empty; a count of zero or less
    // also returns empty, with no failure.
    for (int i = 0; i < count; ++i)
    {
        auto instance = instantiate (sampleRate, blockSize);

        if (instance == nullptr)
            return {};

        instance->prepareToPlay (sampleRate, blockSize);
        processSilence (*instance, blockSize);
        instances.push_back (std::move (instance));
    }

    return instances;
}

void HostedPlugin::processSilence (juce::AudioPluginInstance& instance, int blockSize)
{
    juce::AudioBuffer<float> buffer (juce::jmax (2, instance.getTotalNumInputChannels()), blockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    instance.processBlock (buffer, midi);
}

juce::MemoryBlock HostedPlugin::saveState (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);
    return state;
}

juce::MemoryBlock HostedPlugin::componentState (const juce::MemoryBlock& hostState)
{
    const auto hostXml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    juce::MemoryBlock component;

    if (hostXml != nullptr)
        if (const auto* element = hostXml->getChildByName (componentStateTag))
            component.fromBase64Encoding (element->getAllSubText());

    return component;
}

juce::MemoryBlock HostedPlugin::withComponentState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& component)
{
    auto hostXml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    auto* element = hostXml != nullptr ? hostXml->getChildByName (componentStateTag) : nullptr;

    if (element == nullptr)
        return {};

    // Without removing the old text first, the new base-64 would be joined to it and decode to the
    // wrong bytes.
    element->deleteAllTextElements();
    element->addTextElement (component.toBase64Encoding());

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*hostXml, result);
    return result;
}

juce::ValueTree HostedPlugin::readPluginState (const juce::MemoryBlock& hostState)
{
    const auto component = componentState (hostState);
    const auto place = findPluginChunk (component);

    if (! place.has_value())
        return {};

    const auto xml = juce::AudioProcessor::getXmlFromBinary (static_cast<const char*> (component.getData()) + place->offset,
                                                             (int) place->size);
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

juce::MemoryBlock HostedPlugin::withPluginState (const juce::MemoryBlock& hostState, const juce::ValueTree& pluginState)
{
    const auto pluginXml = pluginState.createXml();

    if (pluginXml == nullptr)
        return {};

    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (*pluginXml, chunk);
    return withPluginChunk (hostState, chunk);
}

juce::MemoryBlock HostedPlugin::withPluginText (const juce::MemoryBlock& hostState, const juce::String& text)
{
    const auto component = componentWithPluginText (componentState (hostState), text);
    // When the host state holds no chunk the component is empty, and the result is empty rather
    // than a partly edited state.
    return component.isEmpty() ? juce::MemoryBlock() : withComponentState (hostState, component);
}

juce::MemoryBlock HostedPlugin::componentWithPluginText (const juce::MemoryBlock& component, const juce::String& text)
{
    // JUCE's XML-to-binary layout: magic, text length, text and a zero.
    juce::MemoryOutputStream chunk;
    // Built by hand so the text need not be valid XML; a 4-byte text gives a 13-byte chunk, its
    // length stored little-endian as findPluginChunk reads it.
    chunk.preallocate (text.getNumBytesAsUTF8() + 9);
    chunk.write ("VC2!", 4);
    chunk.writeInt ((int) text.getNumBytesAsUTF8());
    chunk << text;
    chunk.writeByte (0);
    return componentWithPluginChunk (component, chunk.getMemoryBlock());
}

juce::MemoryBlock HostedPlugin::withPluginChunk (const juce::MemoryBlock& hostState, const juce::MemoryBlock& chunk)
{
    const auto component = componentWithPluginChunk (componentState (hostState), chunk);
    return component.isEmpty() ? juce::MemoryBlock() : withComponentState (hostState, component);
}

// The result is the bytes before the old chunk, the new chunk, then the bytes after it: a 300-byte
// component with a 50-byte chunk at 200 and a 70-byte replacement gives 320 bytes, a delta of +20.
juce::MemoryBlock HostedPlugin::componentWithPluginChunk (const juce::MemoryBlock& component, const juce::MemoryBlock& chunk)
{
    const auto place = findPluginChunk (component);

    if (! place.has_value())
        return {};

    juce::MemoryBlock edited (component.getData(), place->offset);
    edited.append (chunk.getData(), chunk.getSize());
    edited.append (static_cast<const char*> (component.getData()) + place->offset + place->size,
                   component.getSize() - place->offset - place->size);

    // The VST2-compatible layout: a "VstW" header of 16 bytes, then a "CcnK" bank header whose
    // total size (at 4) and chunk size (at 156) count the chunk.
    constexpr size_t bankOffset = 16;

    // 176 = 16 + 160: the chunk-size field at 172 ends at 176, so both size fields lie before the
    // chunk and survive the splice unmoved. Without both magics the sizes are left alone.
    if (place->offset >= bankOffset + 160 && std::memcmp (edited.getData(), "VstW", 4) == 0
        && std::memcmp (static_cast<const char*> (edited.getData()) + bankOffset, "CcnK", 4) == 0)
    {
        const auto delta = (int) chunk.getSize() - (int) place->size;
        adjustBigEndianSize (edited, bankOffset + 4, delta);
        adjustBigEndianSize (edited, bankOffset + 156, delta);
    }

    return edited;
}

Steinberg::Vst::IComponent* HostedPlugin::component (juce::AudioPluginInstance& instance)
{
    struct ComponentProbe : public juce::ExtensionsVisitor
    {
        // JUCE calls this only for a VST3 instance, so for any other format found stays null. No
        // reference is taken on the pointer.
        void visitVST3Client (const VST3Client& client) override { found = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* found = nullptr;
    } probe;

    instance.getExtensions (probe);
    return probe.found;
}

Steinberg::tresult HostedPlugin::setComponentState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state)
{
    auto* target = component (instance);

    if (target == nullptr)
    {
        ADD_FAILURE() << "the instance is no VST3 component";
        return Steinberg::kResultFalse;
    }

    // The stream wraps the caller's bytes, so state must stay alive until setState returns; the
    // constructor takes a non-const pointer.
    Steinberg::MemoryStream stream (const_cast<void*> (state.getData()), (Steinberg::TSize) state.getSize());
    return target->setState (&stream);
}
} // namespace qvf::test

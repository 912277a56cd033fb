// What the gate in front of JUCE's XML parser takes to answer a document at the size cap, shaped
// as costly as a document of that size can be: the time from the text to the refusal or to the
// parsed tree. The goal is under a second for each on an idle machine; a UTF-16 file and a host
// state over the cap are answered before they are decoded or copied. Host states go through the
// processor's own reader, as a host gives them: one the gate refuses for what stands at its end
// is judged where it lies, never copied.
#include "panowrangler/plugin/PanowranglerAudioProcessor.h"
#include "qvf_core/BoundedFileReader.h"
#include "qvf_core/OutsideTree.h"
#include "qvf_core/OutsideXml.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
using qvf::OutsideXml;

/** A document of exactly OutsideXml::maximumDocumentBytes: the piece repeated between the head
    and the tail, padded with the filler. */
juce::String atTheCap (const juce::String& head, const juce::String& piece, const juce::String& tail, const juce::String& filler = " ")
{
    const auto room = OutsideXml::maximumDocumentBytes - (juce::int64) (head.getNumBytesAsUTF8() + tail.getNumBytesAsUTF8());
    const auto pieceBytes = (juce::int64) piece.getNumBytesAsUTF8();
    const auto padding = (room % pieceBytes) / (juce::int64) filler.getNumBytesAsUTF8();
    return head + juce::String::repeatedString (piece, (int) (room / pieceBytes)) + juce::String::repeatedString (filler, (int) padding) + tail;
}

void parse (benchmark::State& state, const juce::String& text)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (OutsideXml::parse (text, "a benchmark document"));
}

/** A shape repeated to the cap. */
void BM_Shape (benchmark::State& state, const char* head, const char* piece, const char* tail)
{
    parse (state, atTheCap (head, piece, tail));
}

// The largest document taken: one plain value, as a stored sample is.
void BM_LargestPlainValueTaken (benchmark::State& state)
{
    const auto value = OutsideXml::maximumDocumentBytes - OutsideXml::restoreHeadroomBytes - 128;
    parse (state, "<r v=\"" + juce::String::repeatedString ("A", (int) value) + "\"/>");
}

// The most attributes a document may hold, each element with the most it may hold, parsed and
// turned into the program's tree as every reader turns a document.
void BM_MostAttributesIntoATree (benchmark::State& state)
{
    juce::String element ("<e");

    for (int i = 0; i < OutsideXml::maximumAttributes; ++i)
        element << " a" << i << "=\"" << i << "\"";

    const auto text = "<r>" + juce::String::repeatedString (element + "/>", OutsideXml::maximumAttributesInAll / OutsideXml::maximumAttributes) + "</r>";

    for (auto _ : state)
        if (const auto xml = OutsideXml::parse (text, "a benchmark document"))
            benchmark::DoNotOptimize (qvf::OutsideTree::fromXml (*xml));
}

// A UTF-16 file of CJK text, as the preset reader and the settings reader take it once read.
void BM_Utf16FileAtTheCap (benchmark::State& state)
{
    // "<r>", then the character for "day" to the cap, then "</r>", in UTF-16 little-endian.
    juce::MemoryOutputStream file;
    file.write ("\xff\xfe", 2);
    const auto writeUnits = [&] (const char* ascii)
    {
        for (; *ascii != 0; ++ascii)
            file.writeShort ((short) *ascii);
    };
    writeUnits ("<r>");

    while ((juce::int64) file.getDataSize() < OutsideXml::maximumDocumentBytes - 8)
        file.writeShort ((short) 0x65e5);

    writeUnits ("</r>");
    const auto data = file.getMemoryBlock();

    for (auto _ : state)
    {
        if (qvf::BoundedFileReader::textBytes (data) > OutsideXml::maximumDocumentBytes)
            continue;

        juce::String decoded;
        qvf::BoundedFileReader::decodeText (data, decoded);
        benchmark::DoNotOptimize (OutsideXml::parse (decoded, "a benchmark document"));
    }
}

/** The processor's chunk as the host hands it back (JUCE's layout: the mark, the text's length,
    the text, a zero byte the length leaves out). */
juce::MemoryBlock hostChunk (const juce::String& text)
{
    juce::MemoryOutputStream chunk;
    chunk.writeInt ((int) PanowranglerAudioProcessor::stateChunkMagic);
    chunk.writeInt ((int) text.getNumBytesAsUTF8());
    chunk << text;
    chunk.writeByte (0);
    return chunk.getMemoryBlock();
}

void restore (benchmark::State& state, const juce::MemoryBlock& chunk)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    PanowranglerAudioProcessor processor;

    for (auto _ : state)
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
}

// A host state one byte over the cap, given to the processor.
void BM_HostStateOverTheCap (benchmark::State& state)
{
    restore (state, hostChunk ("<current v=\"" + juce::String::repeatedString ("A", (int) OutsideXml::maximumDocumentBytes - 14) + "\"/>"));
}

// The largest host state taken, one plain value, given to the processor: read, restored and kept.
void BM_HostStateLargestTaken (benchmark::State& state)
{
    const auto value = OutsideXml::maximumDocumentBytes - OutsideXml::restoreHeadroomBytes - 128;
    restore (state, hostChunk ("<current v=\"" + juce::String::repeatedString ("A", (int) value) + "\"/>"));
}

/** A host state at the cap that the gate refuses for what follows its one large value, given to
    the processor: the reader reads all of it before the refusal. */
void BM_HostStateRefusedAtItsEnd (benchmark::State& state, const char* tail)
{
    const juce::String head ("<current v=\"");
    const auto value = OutsideXml::maximumDocumentBytes - (juce::int64) (head.length() + (int) std::strlen (tail));
    restore (state, hostChunk (head + juce::String::repeatedString ("A", (int) value) + juce::String::fromUTF8 (tail)));
}
} // namespace

BENCHMARK_CAPTURE (BM_Shape, comments, "<r>", "<!--c-->", "</r>")->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK_CAPTURE (BM_Shape, processingInstructions, "<r>", "<?p?>", "</r>")->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK_CAPTURE (BM_Shape, cdataOfBrackets, "<r><![CDATA[", "]", "]]></r>")->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK_CAPTURE (BM_Shape, textOfCarriageReturns, "<r>", "\r", "</r>")->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK_CAPTURE (BM_Shape, namesReferencesCommentsAndText, "<r>", "<n a=\"&amp;\"/><!-- c -->text &lt; ", "</r>")->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK_CAPTURE (BM_Shape, valueOfQuotesInSingleQuotes, "<r v='", "\"", "'/>")->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_LargestPlainValueTaken)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_MostAttributesIntoATree)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_Utf16FileAtTheCap)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_HostStateOverTheCap)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_HostStateLargestTaken)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK_CAPTURE (BM_HostStateRefusedAtItsEnd, anEncodedAttribute, "\" base64:b=\"80000000.\"/>")->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK_CAPTURE (BM_HostStateRefusedAtItsEnd, aDuplicateAttribute, "\" v=\"1\"/>")->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK_CAPTURE (BM_HostStateRefusedAtItsEnd, aSurrogate, "\xed\xa0\x80\"/>")->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK_CAPTURE (BM_HostStateRefusedAtItsEnd, aDocumentType, "\"/><!DOCTYPE d>")->Unit (benchmark::kMillisecond)->Iterations (3);

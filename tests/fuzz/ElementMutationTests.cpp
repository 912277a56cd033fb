// The fuzz targets' mutation of whole elements: it must find an element exactly (a copy cut one
// byte short is only another byte mutation), make the shapes it is for, and leave the input
// framed as its reader checks it, or the mutated document never reaches the reader at all.
#include "ElementMutation.h"

#include "qvf_plugin/common/Vst3ComponentState.h"

#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{
using qvf::fuzz::DocumentFraming;
using qvf::fuzz::XmlElement;

std::vector<uint8_t> bytesOf (const std::string& text)
{
    return { text.begin(), text.end() };
}

/** Each element found, in the order found: its bytes with '|' where its content begins, then '@'
    and the offset of the element holding it ('-' at the top). */
std::vector<std::string> describeElements (const std::string& text)
{
    std::vector<std::string> described;

    for (const auto& element : qvf::fuzz::findXmlElements (reinterpret_cast<const uint8_t*> (text.data()), text.size()))
    {
        described.push_back (text.substr (element.begin, element.content - element.begin) + "|"
                             + text.substr (element.content, element.end - element.content) + "@"
                             + (element.parent == XmlElement::noParent ? std::string ("-") : std::to_string (element.parent)));
    }

    return described;
}

/** The input after the mutation the seed chooses, or none when it made none. */
std::optional<std::vector<uint8_t>> mutate (std::vector<uint8_t> input, size_t maxSize, unsigned int seed, DocumentFraming framing)
{
    const auto size = input.size();
    input.resize (std::max (maxSize, size));
    const auto mutated = qvf::fuzz::mutateXmlElements (input.data(), size, maxSize, seed, framing);

    if (mutated == 0)
        return std::nullopt;

    input.resize (mutated);
    return input;
}

std::vector<uint8_t> readSeed (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    const auto* data = static_cast<const uint8_t*> (block.getData());
    return { data, data + block.getSize() };
}

std::vector<juce::File> seedsOf (const juce::String& target)
{
    const auto files = juce::File (QVF_FUZZ_CORPUS_DIR).getChildFile (target).findChildFiles (juce::File::findFiles, false);
    return { files.begin(), files.end() };
}

uint32_t littleEndianAt (const uint8_t* data)
{
    return (uint32_t) data[0] | (uint32_t) data[1] << 8 | (uint32_t) data[2] << 16 | (uint32_t) data[3] << 24;
}
} // namespace

TEST (ElementMutation, findsEachElementFromItsStartTagToTheEndOfItsEndTag)
{
    const struct
    {
        std::string document;
        std::vector<std::string> elements;
    } cases[] = {
        { "<r><a x=\"1\"/><b><c/></b></r>",
          { "<a x=\"1\"/>|@0", "<c/>|@13", "<b>|<c/></b>@0", "<r>|<a x=\"1\"/><b><c/></b></r>@-" } },
        // A quoted value may hold what would end a tag, or close it.
        { "<a v=\"x>y\" w='/>'><b/></a>", { "<b/>|@0", "<a v=\"x>y\" w='/>'>|<b/></a>@-" } },
        // Markup that holds no element, and a '<' that begins none.
        { "<?xml version=\"1.0\"?><!DOCTYPE r><r><!-- > <x/> --><![CDATA[ > <y/>]]>a < b<z/></r>",
          { "<z/>|@33", "<r>|<!-- > <x/> --><![CDATA[ > <y/>]]>a < b<z/></r>@-" } },
        // Names JUCE takes that XML does not: a parameter's index.
        { "<params><0><value v=\"1\"/></0></params>", { "<value v=\"1\"/>|@8", "<0>|<value v=\"1\"/></0>@0", "<params>|<0><value v=\"1\"/></0></params>@-" } },
        // An end tag closes the element opened last; one with nothing open closes nothing.
        { "</x><a><b></a></b>", { "<b>|</a>@4", "<a>|<b></a></b>@-" } },
        // An element never closed is none, nor is any after markup that never ends.
        { "<r><a/><b>", { "<a/>|@0" } },
        { "<r><a/><b x=\"1></r>", { "<a/>|@0" } },
        { "<r><a/><!-- </r>", { "<a/>|@0" } },
        { "", {} },
    };

    for (const auto& testCase : cases)
        EXPECT_EQ (describeElements (testCase.document), testCase.elements) << testCase.document;
}

TEST (ElementMutation, copiesAnElementBesideItselfSwapsSiblingsAndMovesOneIntoAnother)
{
    const std::string document = "<r><a x=\"1\"/><b><c/></b></r>";
    std::set<std::string> made;

    for (unsigned int seed = 0; seed < 2000; ++seed)
    {
        const auto mutated = mutate (bytesOf (document), 4096, seed, DocumentFraming::bare);

        if (! mutated)
            continue;

        const std::string text (mutated->begin(), mutated->end());
        EXPECT_NE (text, document) << "seed " << seed;

        // Whole elements only: every start tag still closes. (One may stand beside the root.)
        size_t startTags = 0;

        for (size_t i = 0; i + 1 < text.size(); ++i)
            startTags += text[i] == '<' && text[i + 1] != '/' ? 1 : 0;

        EXPECT_EQ (qvf::fuzz::findXmlElements (mutated->data(), mutated->size()).size(), startTags) << text;
        made.insert (text);
    }

    for (const auto& expected : {
             "<r><a x=\"1\"/><a x=\"1\"/><b><c/></b></r>", // copied beside itself
             "<r><a x=\"1\"/><b><c/><c/></b></r>",
             "<r><a x=\"1\"/><b><a x=\"1\"/><c/></b></r>", // copied into another
             "<r><b><c/></b><a x=\"1\"/></r>",             // swapped
             "<r><b><a x=\"1\"/><c/></b></r>",             // moved into another
             "<r><a x=\"1\"/><c/><b></b></r>",             // moved out of it
             "<r><a x=\"1\"/><b><c/></b></r><a x=\"1\"/>", // copied beside the root
         })
        EXPECT_EQ (made.count (expected), 1u) << expected;
}

TEST (ElementMutation, answersNothingAndLeavesTheInputWhereNoMutationFits)
{
    const struct
    {
        const char* why;
        std::string input;
        DocumentFraming framing;
        size_t room;
    } cases[] = {
        { "no element", "text < and > but no tag", DocumentFraming::bare, 4096 },
        { "one element, no room to copy it", "<a/>", DocumentFraming::bare, 0 },
        { "no chunk's mark", std::string ("VC2?\x04\0\0\0<a/>", 12), DocumentFraming::stateChunk, 4096 },
        { "a chunk cut short in its header", std::string ("VC2!\x04\0", 6), DocumentFraming::stateChunk, 4096 },
        { "a text past the length its chunk declares", std::string ("VC2!\x02\0\0\0<a/><b/>", 16), DocumentFraming::stateChunk, 4096 },
        { "a component state of no known layout", "<a/><b/>", DocumentFraming::componentState, 4096 },
    };

    for (const auto& testCase : cases)
    {
        for (unsigned int seed = 0; seed < 200; ++seed)
        {
            auto input = bytesOf (testCase.input);
            input.resize (input.size() + testCase.room);
            EXPECT_EQ (qvf::fuzz::mutateXmlElements (input.data(), testCase.input.size(), input.size(), seed, testCase.framing), 0u)
                << testCase.why << ", seed " << seed;
            input.resize (testCase.input.size());
            EXPECT_EQ (input, bytesOf (testCase.input)) << testCase.why << ", seed " << seed;
        }
    }
}

TEST (ElementMutation, keepsTheSizesAroundTheDocumentAsTheirReadersCheckThem)
{
    // The component's reader logs what it refuses.
    const qvf::test::ScopedTemporaryHome home;

    const struct
    {
        juce::String target;
        DocumentFraming framing;
    } targets[] = {
        { "state_chunk", DocumentFraming::stateChunk },
        { "vst3_component", DocumentFraming::componentState },
        { "preset_file", DocumentFraming::bare },
    };

    for (const auto& target : targets)
    {
        size_t grownInFrame = 0;

        for (const auto& file : seedsOf (target.target))
        {
            const auto input = readSeed (file);
            const auto inputChunk = target.framing == DocumentFraming::componentState
                                        ? qvf::Vst3ComponentState::findProcessorChunk (input.data(), input.size())
                                        : std::nullopt;

            for (unsigned int seed = 0; seed < 100; ++seed)
            {
                // With room to grow, and with none.
                for (const auto maxSize : { input.size() + 4096, input.size() })
                {
                    const auto mutated = mutate (input, maxSize, seed, target.framing);
                    const auto where = file.getFileName() + ", seed " + juce::String (seed) + ", room " + juce::String (maxSize - input.size());
                    ASSERT_EQ (mutated, mutate (input, maxSize, seed, target.framing)) << where;

                    if (! mutated)
                        continue;

                    ASSERT_LE (mutated->size(), maxSize) << where;
                    const auto grown = mutated->size() - input.size();

                    // A chunk as the processor writes it: its text, then a zero byte.
                    if (target.framing == DocumentFraming::stateChunk && littleEndianAt (input.data() + 4) + 9 == input.size() && input.back() == 0)
                        EXPECT_TRUE (littleEndianAt (mutated->data() + 4) + 9 == mutated->size() && mutated->back() == 0) << where;

                    if (inputChunk)
                    {
                        const auto chunk = qvf::Vst3ComponentState::findProcessorChunk (mutated->data(), mutated->size());
                        ASSERT_TRUE (chunk.has_value()) << where;
                        ASSERT_EQ (chunk->size, inputChunk->size + (int) grown) << where;

                        // The text's length grows as the chunk does, and the client's private data
                        // after the text stays as it was.
                        const auto* before = static_cast<const uint8_t*> (inputChunk->bytes.getData());
                        const auto* after = static_cast<const uint8_t*> (chunk->bytes.getData());
                        const auto textEnd = 8 + littleEndianAt (before + 4);
                        EXPECT_EQ (littleEndianAt (after + 4), littleEndianAt (before + 4) + grown) << where;
                        EXPECT_EQ (std::string (before + textEnd, before + inputChunk->size),
                                   std::string (after + textEnd + grown, after + chunk->size))
                            << where;
                        grownInFrame += grown > 0 ? 1 : 0;
                    }
                }
            }
        }

        if (target.framing == DocumentFraming::componentState)
            EXPECT_GT (grownInFrame, 0u) << "no copy reached the component's chunk";
    }
}

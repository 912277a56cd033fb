#pragma once

#include "ElementMutation.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <cstddef>
#include <cstdint>

// libFuzzer's entry points, which every fuzz target defines; a target whose input holds an XML
// document also defines its mutation, with mutateDocument.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);
extern "C" size_t LLVMFuzzerCustomMutator (uint8_t* data, size_t size, size_t maxSize, unsigned int seed);

// libFuzzer's own mutation of an input (its dictionary's entries among them).
extern "C" size_t LLVMFuzzerMutate (uint8_t* data, size_t size, size_t maxSize);

namespace qvf::fuzz
{
/** Once per fuzzing process, before the first input: JUCE's message manager on this thread and a
    home folder of its own (settings, presets and logs land there, never in the real home). */
void initialise();

/** Runs every message already posted (an asynchronous restore, for instance), then returns. */
void dispatchPendingMessages();

/** A file in the fuzzing home, by its path there. */
juce::File homeFile (const juce::String& relativePath);

/** The input as a file in the fuzzing home, replacing what was there. */
juce::File writeInput (const juce::String& relativePath, const uint8_t* data, size_t size);

/** Whether two blocks hold the same bytes. (JUCE's own comparison hands two empty blocks' null
    data to memcmp, which the undefined-behaviour sanitizer stops at.) */
bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b);

/** A copy of the tree with its objects written out as a save writes them. */
juce::ValueTree copyWithObjectsWritten (const juce::ValueTree& tree);

/** Removes the errors logged since the last call (what the process-wide error buffer holds) and
    gives their messages, one a line: empty when nothing above the information level was logged. */
juce::String takeLoggedErrors();

/** The mutation of an input that holds an XML document, framed as given: half of the time a
    whole element copied, swapped with a sibling or moved (mutateXmlElements), and libFuzzer's own
    otherwise or where no element fits. */
size_t mutateDocument (uint8_t* data, size_t size, size_t maxSize, unsigned int seed, DocumentFraming framing);

/** The input as text when it is valid UTF-8, else none: JUCE's strings only take valid text, and
    every reader checks that first. */
bool toText (const uint8_t* data, size_t size, juce::String& text);
} // namespace qvf::fuzz

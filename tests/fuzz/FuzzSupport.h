#pragma once

#include <juce_events/juce_events.h>

#include <cstddef>
#include <cstdint>

// libFuzzer's entry points, which every fuzz target defines.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace qvf::fuzz
{
/** Once per fuzzing process, before the first input: JUCE's message manager on this thread and a
    home folder of its own (settings, presets and logs land there, never in the real home). */
void initialise();

/** Runs every message already posted (an asynchronous restore, for instance), then returns. */
void dispatchPendingMessages();

/** The input as a file in the fuzzing home, replacing what was there. */
juce::File writeInput (const juce::String& relativePath, const uint8_t* data, size_t size);

/** The input as text when it is valid UTF-8, else none: JUCE's strings only take valid text, and
    every reader checks that first. */
bool toText (const uint8_t* data, size_t size, juce::String& text);
} // namespace qvf::fuzz

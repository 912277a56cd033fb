#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace qvf::test
{
/** An editor with nothing of its own, 285 by 522, for in-editor dialogs and windows to attach
    to. Message thread. */
class PlainEditor : public juce::AudioProcessorEditor
{
public:
    explicit PlainEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p) { setSize (285, 522); }
};
} // namespace qvf::test

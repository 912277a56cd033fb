#pragma once

#include "qvf_plugin/common/VeltranePluginEditor.h"

class PanowranglerAudioProcessor;

/** The product's editor window: the framework's editor shell at the product's design size of
    285 by 522 units, the whole widget tree scaled uniformly to the window's width with the aspect
    ratio fixed, between 0.75 and 1.5 times the design size (213 by 391 up to 427 by 782). Every
    resize is remembered in the shared settings, so the next editor of any instance in the process
    opens at the same size.

    Created by the product processor when the host asks for its editor; message thread only. */
class PanowranglerAudioProcessorEditor : public qvf::VeltranePluginEditor
{
public:
    static constexpr int designWidth = 285;
    static constexpr int designHeight = 522;
    static constexpr int minimumWidth = 213;
    static constexpr int minimumHeight = 391;
    static constexpr int maximumWidth = 427;
    /** The height nearest the aspect at the widest (782.08). A host wrapper that fits a window
        around the exact height at 427 wide rounds it up to 783, off the aspect, unless the
        height is held here too. */
    static constexpr int maximumHeight = (maximumWidth * designHeight * 2 + designWidth) / (designWidth * 2);

    explicit PanowranglerAudioProcessorEditor (PanowranglerAudioProcessor& processor);
    ~PanowranglerAudioProcessorEditor() override;

    /** Saves the size, keeps the widget tree at the design size and scales it by width / 285. */
    void resized() override;

private:
    juce::ComponentBoundsConstrainer constrainer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanowranglerAudioProcessorEditor)
};

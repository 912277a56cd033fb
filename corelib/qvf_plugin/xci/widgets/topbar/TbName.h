#pragma once

#include "qvf_plugin/xci/widgets/topbar/TbItem.h"

namespace qvf::qvf
{
/** The preset-name field of the framework's top bar. setName shows a preset name (the
    component keeps its own name "Name"); a new name flashes: the text starts 1.4 times brighter
    and dims by 0.96 every 50 ms back to the text colour. Clicking it does nothing.

    Owned by its bar. Message thread only. */
class TbName : public TbItem,
               public juce::Timer
{
public:
    static constexpr int slotIndex = 1;
    static constexpr int flashIntervalMs = 50;
    static constexpr float flashStart = 1.4f;
    static constexpr float flashDecay = 0.96f;

    explicit TbName (TbColours colours);
    ~TbName() override;

    /** Shows the preset name; a different text starts a flash, the same one only repaints. */
    void setName (const juce::String& presetName) override;

    const juce::String& getPresetName() const noexcept { return presetName; }
    float getFlash() const noexcept { return flash; }
    bool isFlashing() const noexcept { return isTimerRunning(); }

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    /** One step of the flash (the timer's tick); public so tests step it without waiting. */
    void timerCallback() override;

private:
    juce::String presetName;
    float flash = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TbName)
};
} // namespace qvf::qvf

#pragma once

#include "qvf_plugin/xci/builder/XmlComponentInterface.h"
#include "qvf_plugin/xci/displays/ScopeHistoryBuffer.h"
#include "qvf_plugin/xci/streams/AudioStreamListenerManager.h"

#include <array>

/** The widget "PanoWranglerGoniometer": the stereo image of the stream named by "source" as a
    half-disc scope whose origin sits at the bottom centre. It starts as a phase histogram of 21
    pie sectors fanning from nine o'clock over twelve to three; a click switches to a point plot
    with automatic gain and a logarithmic radius (96 dB to the rim), and back. Only sample pairs
    whose angle lies in the upper half count: a mono signal while both samples are negative stands
    straight up. "borders" (off when absent) adds a background gradient and an inset frame.

    It keeps the stream's last 9000 samples and redraws from them about once per 1024 samples.

    Message thread only. */
class XciPanoWranglerGoniometer : public qvf::XmlComponentInterface,
                                  public qvf::AudioStreamListenerManager::StreamListener,
                                  public juce::Component
{
public:
    static constexpr int numSectors = 21;
    static constexpr int samplesPerRepaint = 1024;
    static constexpr int inset = 4;

    static const juce::Colour gridColour;
    static const juce::Colour sectorColour;

    explicit XciPanoWranglerGoniometer (qvf::ObjConfig& context);
    ~XciPanoWranglerGoniometer() override;

    juce::Component* getComponent() override    { return this; }

    /** Subscribes to the stream named by "source" unless it is empty, and reads "borders". */
    void configure() override;

    /** Appends the block to the history; asks for a repaint once 1024 samples have come in. */
    void processStreamBlock (const juce::String& streamName, const juce::AudioBuffer<float>& block,
                             double sampleRate) override;

    /** The angle of a sample pair, -pi .. pi, with the mono-negative direction at -pi/2 (straight
        up); pairs above 0 or NaN are not drawn. */
    static float pairAngle (float left, float right);

    /** The histogram sector, 0 (left) to 20 (right), of an angle in -pi .. 0. */
    static int sectorOf (float angle);

    /** The point plot's radius, as a share of the half-disc, of a pair's gained magnitude; below
        the floor 0 (the origin), negative values are not drawn. */
    static float pointRadius (float magnitude);

    bool isInPointMode() const noexcept                      { return pointMode; }
    float getBin (int sector) const                          { return bins[(size_t) sector]; }
    float getGainLevel() const noexcept                      { return peak; }
    juce::Rectangle<int> getInner() const noexcept           { return inner; }
    juce::Point<float> getOrigin() const noexcept            { return origin; }
    const qvf::ScopeHistoryBuffer& getHistory() const noexcept { return history; }

    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    void paintGrid (juce::Graphics& g);
    void paintSectors (juce::Graphics& g);

    std::array<float, numSectors> bins {};
    bool pointMode = false;
    juce::Image image;
    juce::ColourGradient background;
    juce::Rectangle<int> inner;
    juce::Point<float> origin;
    bool borders = false;
    int samplesSinceRepaint = 0;
    qvf::ScopeHistoryBuffer history;
    float peak = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XciPanoWranglerGoniometer)
};

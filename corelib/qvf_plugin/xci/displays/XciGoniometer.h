#pragma once

#include "qvf_plugin/xci/builder/XmlComponentInterface.h"
#include "qvf_plugin/xci/displays/ScopeHistoryBuffer.h"
#include "qvf_plugin/xci/streams/AudioStreamListenerManager.h"

#include <vector>

namespace qvf::qvf
{
/** The widget "goniometer": the stereo image of the two-channel stream named by "source" on a
    half disc whose centre sits at the middle of the bottom edge. It starts as a phase histogram
    of 15 sectors fanning from nine o'clock over twelve to three; a click switches to a scatter
    plot with automatic gain on a logarithmic radius (96 dB to the rim), and back, at the next
    repaint. Only pairs whose angle lies in the upper half count: a mono pair of negative samples
    stands straight up. "borders" (off when absent) adds a background gradient and an inset frame.
    It keeps the stream's last 9000 samples and redraws from them once per 1024 samples received,
    at most once per block.

    A product scope with another look derives from it (Look, paintUnderPlot, paintOverPlot).

    Built by the widget builder, owned by it; it leaves the stream listener manager when it goes
    and when a configure names another stream. Message thread only. */
class XciGoniometer : public XmlComponentInterface,
                      public AudioStreamListenerManager::StreamListener,
                      public juce::Component
{
public:
    static constexpr const char* typeName = "goniometer";
    /** The settings on "gui" it reads, undeclared: the stream to show and the bevel. */
    static constexpr const char* sourceAttribute = "source";
    static constexpr const char* bordersAttribute = "borders";
    static constexpr int numSectors = 15;
    static constexpr int samplesPerRepaint = 1024;
    static constexpr int inset = 4;
    static constexpr float binStep = 0.1f;
    static constexpr float minimumGain = 0.02f;
    static constexpr float gainDecay = 0.9999887f;
    /** -96 dB: quieter shown points land on the origin. */
    static constexpr float pointFloor = 1.58489311e-05f;
    /** 1 / 4.8: a radius of 1 + dB / 96. */
    static constexpr float radiusPerDecade = 0.208333328f;
    static constexpr float sectorInnerProportion = 0.2f;
    static constexpr int dotAlpha = 76;
    static constexpr int maximumDotBlue = 150;

    static const juce::Colour sectorColour;
    static const juce::Colour centreLineColour;

    /** What a derived scope may draw differently. */
    struct Look
    {
        int numSectors = XciGoniometer::numSectors;
        /** The share of each sector's radius left empty at the centre. */
        float sectorInnerProportion = XciGoniometer::sectorInnerProportion;
        /** The background gradient's colour at the bottom-right corner (the top centre has the
            scheme's deep red). */
        juce::Colour backgroundCorner = defaultBackgroundCorner();
    };

    /** The scheme's deep red, brighter by 1.3 and less saturated by 0.8. */
    static juce::Colour defaultBackgroundCorner();

    explicit XciGoniometer (ObjConfig& config);
    ~XciGoniometer() override;

    juce::Component* getComponent() override { return this; }

    /** Subscribes to the stream named by "source" (leaving any other stream an earlier run
        named) and reads "borders". */
    void configure() override;

    /** Appends the block to the history; asks for a repaint once 1024 samples have come in. The
        stream listener manager delivers finite samples only, which the scatter plot's gain relies
        on. */
    void processStreamBlock (const juce::String& streamName, const juce::AudioBuffer<float>& block,
                             double sampleRate) override;

    /** The samples counted towards the next repaint after a block of numSamples: always below
        samplesPerRepaint, since a block that completes the count repaints once and carries only
        what it holds beyond whole repaint periods. Safe for any count and block length. */
    static int repaintCountAfter (int samplesSinceRepaint, int numSamples) noexcept;

    /** The angle of a pair in (-pi, pi], mono (in phase) at -pi/2; pairs above 0 or not a number
        are not shown. */
    static float pairAngle (float left, float right);
    /** The histogram sector, 0 (nine o'clock) to sectors - 1 (three o'clock), of a shown angle. */
    static int sectorOf (float angle, int sectors = numSectors);
    /** The scatter radius, as a share of the half disc, of a gained magnitude: 0 below -96 dB;
        a negative radius is not drawn. */
    static float pointRadius (float magnitude);

    /** Counts every shown pair of the history into the bins, one sector each, binStep a pair. */
    static void countSectors (const juce::AudioBuffer<float>& pairs, std::vector<float>& bins);

    /** Blends every shown pair of the history into the image as a gold dot, on a logarithmic
        radius of originX per unit around origin, after the automatic gain that gain carries from
        call to call. */
    static void plotPoints (const juce::AudioBuffer<float>& pairs, juce::Image& image,
                            juce::Point<float> origin, float& gain);

    bool isInPointMode() const noexcept { return pointMode; }
    int getNumSectors() const noexcept { return (int) bins.size(); }
    float getBin (int sector) const { return bins[(size_t) sector]; }
    float getGain() const noexcept { return gain; }
    int getSamplesSinceRepaint() const noexcept { return samplesSinceRepaint; }
    bool hasBorders() const noexcept { return borders; }
    juce::Rectangle<int> getInnerArea() const noexcept { return innerArea; }
    juce::Point<float> getOrigin() const noexcept { return origin; }
    const ScopeHistoryBuffer& getHistory() const noexcept { return history; }

    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;

protected:
    XciGoniometer (ObjConfig& config, const Look& look);

    /** Drawn over the background, under the plot: nothing here. */
    virtual void paintUnderPlot (juce::Graphics& g);
    /** Drawn over the plot, under the frame: the faint centre line from the top to the origin. */
    virtual void paintOverPlot (juce::Graphics& g);

private:
    void paintSectors (juce::Graphics& g);

    Look look;
    std::vector<float> bins;
    bool pointMode = false;
    juce::Image scatterImage;
    juce::ColourGradient background;
    juce::Rectangle<int> innerArea;
    juce::Point<float> origin;
    bool borders = false;
    int samplesSinceRepaint = 0;
    ScopeHistoryBuffer history;
    float gain = 0.0f;
    juce::String streamName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XciGoniometer)
};
} // namespace qvf::qvf

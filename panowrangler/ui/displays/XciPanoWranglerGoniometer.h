#pragma once

#include "qvf_plugin/xci/displays/XciGoniometer.h"

/** The widget "PanoWranglerGoniometer": the framework's goniometer (the stereo image of the
    stream named by "source" on a half disc whose origin sits at the bottom centre; a phase
    histogram, or after a click a point plot with automatic gain; "borders" off when absent) in
    the product's look: 21 solid sectors, a background corner at 0.8 alpha, and a grid under the
    plot (the vertical axis, the bottom row and the two 45-degree axes) instead of the centre line.

    Message thread only. */
class XciPanoWranglerGoniometer : public qvf::qvf::XciGoniometer
{
public:
    /** Hides the framework goniometer's name: definitions ask for this look by its own type. */
    static constexpr const char* typeName = "PanoWranglerGoniometer";
    static constexpr int numSectors = 21;

    static const juce::Colour gridColour;

    explicit XciPanoWranglerGoniometer (qvf::ObjConfig& context);
    ~XciPanoWranglerGoniometer() override;

    /** The histogram sector, 0 (left) to 20 (right), of an angle in -pi .. 0. */
    static int sectorOf (float angle);

protected:
    void paintUnderPlot (juce::Graphics& g) override;
    void paintOverPlot (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XciPanoWranglerGoniometer)
};

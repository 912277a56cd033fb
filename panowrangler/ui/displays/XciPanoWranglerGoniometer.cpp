/*
 * Wraps the framework goniometer in the product's look and draws a grid beneath its plot.
 * productLook fills the base's Look, which the constructor hands over. sectorOf reuses the same
 * sector count, so its indices match the sectors drawn. paintUnderPlot lays the grid out from
 * getOrigin, and paintOverPlot draws nothing.
 */
#include "panowrangler/ui/displays/XciPanoWranglerGoniometer.h"

#include "qvf_plugin/xci/looks/ColourScheme.h"

const juce::Colour XciPanoWranglerGoniometer::gridColour (0xff333333);

namespace
{
qvf::qvf::XciGoniometer::Look productLook()
{
    qvf::qvf::XciGoniometer::Look look;
    look.numSectors = XciPanoWranglerGoniometer::numSectors;
    look.sectorInnerProportion = 0.0f;
    look.backgroundCorner = qvf::schemeDeepRed.withMultipliedBrightness (1.3f).withAlpha (0.8f);
    return look;
}
} // namespace

XciPanoWranglerGoniometer::XciPanoWranglerGoniometer (qvf::ObjConfig& context)
    : qvf::qvf::XciGoniometer (context, productLook())
{
}

XciPanoWranglerGoniometer::~XciPanoWranglerGoniometer() = default;

int XciPanoWranglerGoniometer::sectorOf (float angle)
{
    return qvf::qvf::XciGoniometer::sectorOf (angle, numSectors);
}

void XciPanoWranglerGoniometer::paintUnderPlot (juce::Graphics& g)
{
    const auto plotOrigin = getOrigin();
    const auto w = (float) getWidth();
    g.setColour (gridColour);

    // Casting x to int keeps the 1-wide axis on a single column: an origin at x 140.6 fills column
    // 140.
    if (plotOrigin.y > 0.0f)
        g.fillRect ((float) (int) plotOrigin.x, 0.0f, 1.0f, plotOrigin.y);

    if (getWidth() > 0)
        g.fillRect (0, getHeight() - 1, getWidth(), 1);

    // Each diagonal runs w units sideways for every w units up, so it leaves the origin at 45
    // degrees and reaches past the component's edge, where it is clipped.
    g.drawLine (plotOrigin.x, plotOrigin.y, plotOrigin.x - w, plotOrigin.y - w);
    g.drawLine (plotOrigin.x, plotOrigin.y, plotOrigin.x + w, plotOrigin.y - w);
}

void XciPanoWranglerGoniometer::paintOverPlot (juce::Graphics&)
{
}

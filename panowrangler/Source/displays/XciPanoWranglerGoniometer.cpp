/*
 * Draws the stereo image of one named stream as a half disc. processStreamBlock appends each block
 * to a history and asks for a repaint about every 1024 samples. paint snapshots the history and
 * either plots points into an off-screen image or counts pairs into sector bins; it then draws the
 * grid and the chosen view. resized must run before useful painting, because it sets the inner
 * area, the bottom-centre origin, the gradient and the image. The static helpers forward to the
 * shared goniometer code with this widget's sector count.
 */
#include "displays/XciPanoWranglerGoniometer.h"

#include "qvf_plugin/xci/ColourScheme.h"
#include "qvf_plugin/xci/displays/InsetFrame.h"
#include "qvf_plugin/xci/displays/XciGoniometer.h"

#include <cmath>

const juce::Colour XciPanoWranglerGoniometer::gridColour (0xff333333);
const juce::Colour XciPanoWranglerGoniometer::sectorColour (0xff167bff);

namespace
{
const juce::String sourceAttribute ("source");
const juce::String bordersAttribute ("borders");
constexpr float pi = juce::MathConstants<float>::pi;
} // namespace

XciPanoWranglerGoniometer::XciPanoWranglerGoniometer (qvf::ObjConfig& context)
    : qvf::XmlComponentInterface (context)
{
}

XciPanoWranglerGoniometer::~XciPanoWranglerGoniometer() = default;

void XciPanoWranglerGoniometer::configure()
{
    const auto source = definition.getAttribute (sourceAttribute).toString();

    // Without a stream manager or a source name nothing is subscribed, and paint shows only the
    // grid and an empty view.
    if (config.streamListenerManager != nullptr && source.isNotEmpty())
        config.streamListenerManager->addListener (source, this);

    borders = (bool) definition.getAttribute (bordersAttribute);
}

void XciPanoWranglerGoniometer::processStreamBlock (const juce::String&, const juce::AudioBuffer<float>& block, double)
{
    history.write (block, block.getNumSamples());
    samplesSinceRepaint += block.getNumSamples();

    if (samplesSinceRepaint >= samplesPerRepaint)
    {
        // Subtracting keeps the surplus: a 1500-sample block after 0 leaves 476, so the next
        // repaint comes after 548 more samples.
        samplesSinceRepaint -= samplesPerRepaint;
        repaint();
    }
}

float XciPanoWranglerGoniometer::pairAngle (float left, float right)
{
    return qvf::qvf::XciGoniometer::pairAngle (left, right);
}

int XciPanoWranglerGoniometer::sectorOf (float angle)
{
    return qvf::qvf::XciGoniometer::sectorOf (angle, numSectors);
}

float XciPanoWranglerGoniometer::pointRadius (float magnitude)
{
    return qvf::qvf::XciGoniometer::pointRadius (magnitude);
}

void XciPanoWranglerGoniometer::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto innerWidth = juce::jmax (0, w - 2 * inset);
    const auto innerHeight = juce::jmax (0, h - 2 * inset);

    inner = { inset, inset, innerWidth, innerHeight };
    // The origin is the bottom centre of the inner area. For a 208 × 108 component, inner is 200 ×
    // 100 at (4, 4) and the origin is (104, 104).
    origin = { (float) innerWidth * 0.5f + (float) inset, (float) (innerHeight + inset) };

    background = juce::ColourGradient (qvf::schemeDeepRed.withMultipliedBrightness (1.3f).withAlpha (0.8f),
                                       (float) w, (float) h,
                                       qvf::schemeDeepRed, (float) w * 0.5f, 0.0f, false);

    // A zero-sized component keeps an invalid image, and paint then skips clearing it.
    image = w > 0 && h > 0 ? juce::Image (juce::Image::ARGB, w, h, false) : juce::Image();
}

void XciPanoWranglerGoniometer::mouseUp (const juce::MouseEvent&)
{
    // Only the flag flips here; the new view appears at the next repaint, which the stream
    // triggers.
    pointMode = ! pointMode;
}

void XciPanoWranglerGoniometer::paint (juce::Graphics& g)
{
    if (borders)
    {
        g.setGradientFill (background);
        g.fillRect (inner);
    }

    if (image.isValid())
        image.clear (image.getBounds());

    const auto pairs = history.snapshot();
    // The bins restart at zero on every paint, so the histogram counts only the current snapshot.
    bins.fill (0.0f);

    if (pointMode)
        qvf::qvf::XciGoniometer::plotPoints (pairs, image, origin, peak);
    else
        qvf::qvf::XciGoniometer::countSectors (pairs, bins);

    paintGrid (g);

    if (pointMode)
        g.drawImageAt (image, 0, 0);
    else
        paintSectors (g);

    if (borders)
        qvf::drawInsetFrame (g, getLocalBounds());
}

void XciPanoWranglerGoniometer::paintGrid (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    g.setColour (gridColour);

    // The vertical line runs straight up from the origin, the direction of a mono signal.
    if (origin.y > 0.0f)
        g.fillRect ((float) (int) origin.x, 0.0f, 1.0f, origin.y);

    if (getWidth() > 0)
        g.fillRect (0, getHeight() - 1, getWidth(), 1);

    // Two lines at 45 degrees on either side of the vertical. Their length of w √2 carries them
    // past the component's edges.
    g.drawLine (origin.x, origin.y, origin.x - w, origin.y - w);
    g.drawLine (origin.x, origin.y, origin.x + w, origin.y - w);
}

void XciPanoWranglerGoniometer::paintSectors (juce::Graphics& g)
{
    // The fullest bin sets the scale. The 0.01 floor avoids dividing by zero when every bin is
    // empty; each sector then gets diameter 0.
    const auto fullest = juce::jmax (0.01f, *std::max_element (bins.begin(), bins.end()));
    const auto sectorAngle = pi / (float) numSectors;
    juce::Path sectors;

    for (int k = 0; k < numSectors; ++k)
    {
        // A bin half as full as the fullest gets half the inner width as its diameter.
        const auto diameter = (float) inner.getWidth() * bins[(size_t) k] / fullest;
        // JUCE measures pie angles clockwise from twelve o'clock. Sector 0 therefore starts at
        // nine o'clock, and sector 10 spans -pi/42 to pi/42, centred straight up.
        const auto from = -pi * 0.5f + (float) k * sectorAngle;
        sectors.addPieSegment (origin.x - diameter * 0.5f, origin.y - diameter * 0.5f, diameter, diameter,
                               from, from + sectorAngle, 0.0f);
    }

    g.setColour (sectorColour);
    g.fillPath (sectors);
}

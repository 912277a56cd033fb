/*
 * Shows the stereo picture of a stream: each block goes into the sample history and asks for a
 * repaint once 1024 samples have come in; each paint snapshots the whole history and either counts
 * its pairs into sector bins drawn as pie segments or blends them as dots into an image. Bins are
 * zeroed at every paint, while the scatter gain carries over between paints. resized sets the
 * layout both plots use.
 */
#include "qvf_plugin/xci/displays/XciGoniometer.h"

#include "qvf_plugin/xci/displays/InsetFrame.h"
#include "qvf_plugin/xci/looks/ColourScheme.h"

#include <algorithm>
#include <cmath>

namespace qvf::qvf
{
const juce::Colour XciGoniometer::sectorColour (0xff167bff);
const juce::Colour XciGoniometer::centreLineColour (0x1affffff);

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
} // namespace

juce::Colour XciGoniometer::defaultBackgroundCorner()
{
    return schemeDeepRed.withMultipliedBrightness (1.3f).withMultipliedSaturation (0.8f);
}

XciGoniometer::XciGoniometer (ObjConfig& context)
    : XciGoniometer (context, Look())
{
}

// At least one bin, so paintSectors' max_element always has an element and sectorOf's range 0 to
// sectors - 1 is never empty.
XciGoniometer::XciGoniometer (ObjConfig& context, const Look& lookToUse)
    : XmlComponentInterface (context),
      look (lookToUse),
      bins ((size_t) juce::jmax (1, lookToUse.numSectors), 0.0f)
{
}

// Adds to what the bins already hold, so paint zeroes them first; the sector count is the vector's
// size.
void XciGoniometer::countSectors (const juce::AudioBuffer<float>& pairs, std::vector<float>& bins)
{
    const auto* left = pairs.getReadPointer (0);
    const auto* right = pairs.getReadPointer (1);
    const auto sectors = (int) bins.size();

    for (int i = 0; i < pairs.getNumSamples(); ++i)
    {
        const auto phi = pairAngle (left[i], right[i]);

        // A pair that is not a number fails this test as well.
        if (! (phi <= 0.0f))
            continue;

        bins[(size_t) sectorOf (phi, sectors)] += binStep;
    }
}

XciGoniometer::~XciGoniometer() = default;

void XciGoniometer::configure()
{
    // Without a source setting or a listener manager the subscription stays as it is; naming the
    // same stream again changes nothing.
    if (definition.getGui().hasProperty (sourceAttribute) && config.streamListenerManager != nullptr)
    {
        const auto source = definition.getAttribute (sourceAttribute).toString();

        if (source != streamName)
        {
            // Two streams in one history would draw neither: leave the old one first.
            config.streamListenerManager->removeListener (this);
            config.streamListenerManager->addListener (source, this);
            streamName = source;
        }
    }

    borders = (bool) definition.getAttribute (bordersAttribute);
}

void XciGoniometer::processStreamBlock (const juce::String&, const juce::AudioBuffer<float>& block, double)
{
    history.write (block, block.getNumSamples());

    // Decided before the count moves on: with 900 counted, a block of 512 repaints and leaves (900
    // + 512) % 1024 = 388.
    const auto repaintDue = block.getNumSamples() >= samplesPerRepaint - samplesSinceRepaint;
    samplesSinceRepaint = repaintCountAfter (samplesSinceRepaint, block.getNumSamples());

    if (repaintDue)
        repaint();
}

int XciGoniometer::repaintCountAfter (int samplesSinceRepaint, int numSamples) noexcept
{
    // One repaint serves a block however long: carrying its surplus over would let the count
    // grow by every long block until it overflows.
    return (int) (((juce::int64) samplesSinceRepaint + juce::jmax (0, numSamples)) % samplesPerRepaint);
}

float XciGoniometer::pairAngle (float left, float right)
{
    // The second branch wraps sums past the top of the range back into it; a NaN sample gives NaN,
    // which callers reject with their negated test.
    const auto theta = std::atan2 (right, left);
    auto phi = theta + 0.785398185f;

    if (phi > 3.14159274f)
        phi = theta - 5.49778748f;

    return phi;
}

int XciGoniometer::sectorOf (float angle, int sectors)
{
    // Keeps only the fractional part of the scaled, shifted angle and spreads it over the sectors:
    // with 15 sectors a fraction of 0.5 gives floor(7.5) = 7. The limit catches a product that
    // rounds up to sectors itself.
    const auto position = angle * 0.318309873f + 2.0f;
    const auto k = (int) std::floor ((float) sectors * (position - std::floor (position)));
    return juce::jlimit (0, sectors - 1, k);
}

float XciGoniometer::pointRadius (float magnitude)
{
    // Example: a magnitude of 0.01 (-40 dB) gives 1 + (-2) * 0.2083 = 0.583.
    return magnitude >= pointFloor ? 1.0f + std::log10 (magnitude) * radiusPerDecade : 0.0f;
}

void XciGoniometer::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // Clamped so a component smaller than two insets gets an empty inner area, not a negative one.
    const auto innerWidth = juce::jmax (0, w - 2 * inset);
    const auto innerHeight = juce::jmax (0, h - 2 * inset);

    innerArea = { inset, inset, innerWidth, innerHeight };
    // Its x is also the scatter's pixels per unit radius: with a width of 208 the rim lies 104
    // pixels from the origin.
    origin = { (float) innerWidth * 0.5f + (float) inset, (float) (innerHeight + inset) };

    background = juce::ColourGradient (look.backgroundCorner, (float) w, (float) h,
                                       schemeDeepRed, (float) w * 0.5f, 0.0f, false);

    // A zero-size component gets a null image, which paint and plotPoints test before touching it.
    scatterImage = w > 0 && h > 0 ? juce::Image (juce::Image::ARGB, w, h, true) : juce::Image();
}

void XciGoniometer::mouseUp (const juce::MouseEvent&)
{
    pointMode = ! pointMode;
}

void XciGoniometer::paint (juce::Graphics& g)
{
    if (borders)
    {
        g.setGradientFill (background);
        g.fillRect (innerArea);
    }

    const auto pairs = history.snapshot();
    std::fill (bins.begin(), bins.end(), 0.0f);
    paintUnderPlot (g);

    if (pointMode)
    {
        if (scatterImage.isValid())
            scatterImage.clear (scatterImage.getBounds());

        plotPoints (pairs, scatterImage, origin, gain);

        if (scatterImage.isValid() && ! g.isClipEmpty())
            g.drawImageAt (scatterImage, 0, 0);
    }
    else
    {
        countSectors (pairs, bins);
        paintSectors (g);
    }

    paintOverPlot (g);

    if (borders)
        drawInsetFrame (g, getLocalBounds());
}

void XciGoniometer::paintUnderPlot (juce::Graphics&)
{
}

void XciGoniometer::paintOverPlot (juce::Graphics& g)
{
    g.setColour (centreLineColour);

    // origin stays (0,0) until the first resized, which this test skips.
    if (origin.y > 0.0f)
        g.fillRect ((float) (int) origin.x, 0.0f, 1.0f, origin.y);
}

void XciGoniometer::plotPoints (const juce::AudioBuffer<float>& pairs, juce::Image& scatterImage,
                                juce::Point<float> origin, float& gain)
{
    if (! scatterImage.isValid())
        return;

    const auto* left = pairs.getReadPointer (0);
    const auto* right = pairs.getReadPointer (1);
    const auto dot = schemeGold.withAlpha ((juce::uint8) dotAlpha).getPixelARGB();
    const auto scale = origin.x;
    const auto width = (float) scatterImage.getWidth();
    const auto height = (float) scatterImage.getHeight();
    juce::Image::BitmapData pixels (scatterImage, juce::Image::BitmapData::readWrite);

    for (int i = 0; i < pairs.getNumSamples(); ++i)
    {
        auto l = left[i];
        auto r = right[i];
        // A peak follower: gain shrinks by gainDecay each sample and jumps to any louder one. The
        // make-up is capped at 1 / 0.02 = 50; with gain 0.5 a sample of 0.25 is drawn at 0.5.
        gain = juce::jmax (gain * gainDecay, std::abs (l), std::abs (r));
        const auto makeUp = 1.0f / juce::jmax (gain, minimumGain);
        l *= makeUp;
        r *= makeUp;

        const auto phi = pairAngle (l, r);

        if (! (phi <= 0.0f))
            continue;

        const auto rho = pointRadius (std::hypot (l, r));

        if (rho < 0.0f)
            continue;

        const auto x = origin.x + rho * std::cos (phi) * scale;
        // phi is never above 0, so sin is never positive and points rise from the origin at the
        // bottom edge.
        const auto y = origin.y + rho * std::sin (phi) * scale;

        if (! (x >= 0.0f && y >= 0.0f && x < width && y < height))
            continue;

        const auto px = (int) x;
        const auto py = (int) y;
        // Each dot blends over what earlier dots left, so repeated hits build up; then the blue
        // channel is capped at maximumDotBlue.
        auto blended = pixels.getPixelColour (px, py).getPixelARGB();
        blended.blend (dot);
        blended.setARGB (blended.getAlpha(), blended.getRed(), blended.getGreen(),
                         (juce::uint8) juce::jmin ((int) blended.getBlue(), maximumDotBlue));
        pixels.setPixelColour (px, py, juce::Colour (blended.getInARGBMaskOrder()));
    }
}

void XciGoniometer::paintSectors (juce::Graphics& g)
{
    // Twice the inner height tall, so the box's centre is exactly origin and the segments fan from
    // it.
    const juce::Rectangle<float> histogramBox { (float) inset, (float) inset, (float) innerArea.getWidth(),
                                                (float) juce::jmax (0, 2 * innerArea.getHeight()) };
    const auto histogramDiameter = (float) innerArea.getWidth();

    // The floor avoids dividing by zero when no pair was counted; a bin of 1.5 beside a fullest of
    // 3.0 spans half the inner width.
    const auto fullest = juce::jmax (0.01f, *std::max_element (bins.begin(), bins.end()));
    const auto sectorAngle = pi / (float) bins.size();
    // Each sector steps on by sectorAngle from this start, half a turn in all.
    auto from = -1.57079637f;
    juce::Path sectors;

    for (size_t k = 0; k < bins.size(); ++k, from += sectorAngle)
    {
        const auto d = histogramDiameter * bins[k] / fullest;
        sectors.addPieSegment (histogramBox.getX() + (histogramBox.getWidth() - d) * 0.5f,
                               histogramBox.getY() + (histogramBox.getHeight() - d) * 0.5f,
                               d, d, from, from + sectorAngle, look.sectorInnerProportion);
    }

    g.setColour (sectorColour);
    g.fillPath (sectors);
}
} // namespace qvf::qvf

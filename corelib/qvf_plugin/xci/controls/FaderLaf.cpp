/*
 * Draws a vertical fader from two cached geometry records. rebuildForSize lays out the inner area,
 * track, ticks and grip bars from the slider's rectangle. rebuildForValue places the cap, its
 * gradient and the track's fill from the thumb position. drawLinearSlider refreshes whichever
 * record is stale, then paints the shadow, ticks, default line, track, fill, cap and grip bars in
 * that order. The slider's shadow effect skips JUCE's blur on images too small for it.
 */
#include "qvf_plugin/xci/controls/FaderLaf.h"

#include "qvf_plugin/xci/controls/Fader.h"
#include "qvf_plugin/xci/looks/ColourScheme.h"
#include "qvf_plugin/xci/looks/SliderTextBox.h"

namespace qvf
{
namespace
{
constexpr int sideMargin = 8; // left and right of the inner area
constexpr int endMargin = 4;  // above and below it
constexpr float capShare = 0.3f;
constexpr float travelShare = 0.7f;
constexpr float trackLeftShare = 0.45f;
constexpr float trackWidthShare = 0.1f;
constexpr float faderCornerSize = 2.0f;
constexpr int gripInset = 10; // grip bars start this far from the left edge
constexpr float gripOpacity = 0.2f;
constexpr float tickAlpha = 0.3f;

// The shadow the version-1 look puts around its sliders, and the smallest image side JUCE's blur
// stays inside: its three-pixel kernel reads and writes past a row or column of 2 or fewer
// (juce_DropShadowEffect.cpp, on cmake/JuceFollowedFiles.txt).
const juce::DropShadow sliderShadowShape (juce::Colours::black.withAlpha (0.5f), 2, {});
constexpr int smallestBlurredSize = 3;

const juce::DropShadow capShadow (juce::Colours::black.withAlpha ((juce::uint8) 0x4c), 5, { 3, 6 });
const juce::Colour gripLine = juce::Colours::lightgrey.withAlpha ((juce::uint8) 0x99);

juce::Path roundedRectangle (juce::Rectangle<float> area)
{
    juce::Path path;
    path.addRoundedRectangle (area, faderCornerSize);
    return path;
}
} // namespace

FaderLaf::FaderLaf() = default;
FaderLaf::~FaderLaf() = default;

juce::Label* FaderLaf::createSliderTextBox (juce::Slider& slider)
{
    return makeSliderTextBox (slider);
}

juce::ImageEffectFilter* FaderLaf::getSliderEffect (juce::Slider&)
{
    return &sliderShadow;
}

FaderLaf::SliderShadow::SliderShadow()
{
    setShadowProperties (sliderShadowShape);
}

void FaderLaf::SliderShadow::applyEffect (juce::Image& image, juce::Graphics& g, float scaleFactor, float alpha)
{
    // The radius scales with the display: 2 at scale 1.5 rounds to 3. A radius that rounds to 0,
    // or an image under 3 pixels on a side, is drawn unshadowed at the given opacity.
    const auto blurRadius = juce::roundToInt ((float) sliderShadowShape.radius * scaleFactor);

    if (image.getWidth() >= smallestBlurredSize && image.getHeight() >= smallestBlurredSize && blurRadius > 0)
    {
        juce::DropShadowEffect::applyEffect (image, g, scaleFactor, alpha);
        return;
    }

    g.setOpacity (alpha);
    g.drawImageAt (image, 0, 0);
}

void FaderLaf::rebuildForSize (int x, int y, int width, int height)
{
    auto& geo = sizeGeometry;
    const auto innerWidth = (float) juce::jmax (0, width - 2 * sideMargin);
    const auto innerHeight = (float) juce::jmax (0, height - 2 * endMargin);
    const auto left = (float) (x + sideMargin), top = (float) (y + endMargin);

    geo.bounds = { x, y, width, height };
    geo.inner = { left, top, innerWidth, innerHeight };
    // The cap takes 30% of the inner height and moves over the other 70%: for h 108, the inner
    // height is 100, the cap 30 and the travel 70.
    geo.capHeight = capShare * innerHeight;
    geo.travel = travelShare * innerHeight;
    geo.track = { left + trackLeftShare * innerWidth, top, trackWidthShare * innerWidth, innerHeight };
    geo.trackPath = roundedRectangle (geo.track);

    for (int i = 0; i < tickCount; ++i)
        geo.ticks[(size_t) i] = (float) (int) (top + 0.5f * geo.capHeight + (float) i * 0.1f * geo.travel) + 0.5f;

    // OR with 1 makes the count odd: cap 30 gives 7, cap 32 gives 8 | 1 = 9.
    geo.gripCount = (int) (0.25f * geo.capHeight) | 1;
    geo.gripStep = 0.8f * geo.capHeight / (float) geo.gripCount;
    geo.gripBar = { (float) (x + gripInset), 0.0f, juce::jmax (0.0f, innerWidth - 4.0f), juce::jmax (0.0f, geo.gripStep / 2.0f) };
}

void FaderLaf::rebuildForValue (float v, juce::Colour capColour)
{
    const auto& size = sizeGeometry;
    auto& geo = valueGeometry;
    const auto capY = size.inner.getY() + v * size.travel;

    geo.cap = { size.inner.getX(), capY, size.inner.getWidth(), size.capHeight };
    geo.capPath = roundedRectangle (geo.cap);

    const auto bright = capColour.withMultipliedBrightness (1.15f);
    const auto dark = capColour.withMultipliedBrightness (0.25f);
    geo.capGradient = juce::ColourGradient (bright, 0.0f, capY, dark, 0.0f, capY + size.capHeight, false);
    // With these stops the cap shades bright, dark, bright, dark from top to bottom.
    geo.capGradient.addColour (0.1, dark);
    geo.capGradient.addColour (0.9, bright);

    // The fill runs from v times the inner height down to the bottom: v 0.25 on an inner height of
    // 100 fills the lowest 75 pixels.
    const auto filledTop = v * size.inner.getHeight();
    geo.value = { size.track.getX(), size.inner.getY() + filledTop, size.track.getWidth(),
                  juce::jmax (0.0f, size.inner.getHeight() - filledTop) };
    geo.valuePath = roundedRectangle (geo.value);
}

void FaderLaf::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                 float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    // Only a Fader supplies the cap, value and line colours; any other slider, or a zero height,
    // is left undrawn.
    const auto* fader = dynamic_cast<Fader*> (&slider);

    if (fader == nullptr || height <= 0)
        return;

    // v is the thumb's share of the height measured down from the top, so it grows as the value
    // falls.
    const auto v = (sliderPos - (float) y) / (float) height;
    const auto sizeChanged = width != lastWidth || height != lastHeight;

    if (sizeChanged)
    {
        rebuildForSize (x, y, width, height);
        lastWidth = width;
        lastHeight = height;
    }

    // The cap and the fill depend on the size as well: a resize at the same value rebuilds them.
    if (sizeChanged || (double) (1.0f - v) != lastProportion)
    {
        lastProportion = (double) (1.0f - v);
        rebuildForValue (v, fader->capColour);
    }

    const auto& size = sizeGeometry;
    const auto& value = valueGeometry;
    const auto left = (float) size.bounds.getX(), right = (float) size.bounds.getRight();

    capShadow.drawForRectangle (g, value.cap.getSmallestIntegerContainer());

    const auto tickColour = schemeText.withMultipliedAlpha (tickAlpha);
    const auto stubLength = ((float) size.bounds.getWidth() - size.inner.getWidth()) / 2.0f;
    g.setColour (tickColour);

    for (const auto tick : size.ticks)
    {
        g.drawLine (left, tick, left + stubLength, tick, 1.0f);
        g.drawLine (right - stubLength, tick, right, tick, 1.0f);
    }

    const auto returnsOnDoubleClick = slider.isDoubleClickReturnEnabled();
    // Without a double-click return value the line sits at the bottom of the travel. Otherwise the
    // proportion is flipped, because v grows downwards: a default at 0.75 gives share 0.25.
    const auto defaultShare = returnsOnDoubleClick
                                  ? 1.0 - slider.valueToProportionOfLength (slider.getDoubleClickReturnValue())
                                  : 1.0;
    const auto defaultLine = (float) (int) (size.inner.getY() + size.travel * (float) defaultShare + 0.5f * size.capHeight) + 0.5f;
    g.drawLine (left, defaultLine, right, defaultLine, 1.0f);

    g.setColour (juce::Colours::black);
    g.fillPath (size.trackPath);

    g.setColour (fader->valueColour);
    g.fillPath (value.valuePath);

    g.setGradientFill (value.capGradient);
    g.fillPath (value.capPath);

    // The grip bars share one layer at 20% opacity, so overlapping strokes fade as a whole.
    g.beginTransparencyLayer (gripOpacity);

    for (int i = 0; i < size.gripCount; ++i)
    {
        // Bars start a tenth of the cap below its top; each one is half a step tall, so its line
        // falls on its lower edge.
        const auto top = value.cap.getY() + 0.1f * size.capHeight + (float) i * size.gripStep;
        const auto bar = size.gripBar.withY (top);
        g.setColour (juce::Colours::black);
        g.fillRect (bar);
        g.setColour (gripLine);
        g.drawLine (bar.getX(), top + size.gripStep / 2.0f, bar.getRight(), top + size.gripStep / 2.0f, 1.0f);
    }

    g.endTransparencyLayer();

    g.setColour (fader->lineColour);
    g.fillRect (size.gripBar.withY (value.cap.getY() + 0.5f * size.capHeight - 0.5f * size.gripBar.getHeight()));
}
} // namespace qvf

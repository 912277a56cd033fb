/*
 * Fills two six-point polygons that meet at the corner diagonals, the dark top-left one last so it
 * covers the edge pixels they share, then strokes a 1-unit outline over the full size.
 */
#include "qvf_plugin/xci/displays/InsetFrame.h"

namespace qvf
{
namespace
{
const juce::Colour topLeftBevel (0xff202020);
const juce::Colour bottomRightBevel (0xff404040);
const juce::Colour outline (0xff353535);
constexpr float depth = 4.0f;

// Needs at least one point: the first one is dereferenced without a check.
juce::Path polygon (std::initializer_list<juce::Point<float>> points)
{
    juce::Path p;
    auto it = points.begin();
    p.startNewSubPath (*it);

    while (++it != points.end())
        p.lineTo (*it);

    p.closeSubPath();
    return p;
}
} // namespace

void drawInsetFrame (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto w = (float) area.getWidth();
    const auto h = (float) area.getHeight();

    // With w = 100 and h = 50 the top-left band runs (0,0), (100,0), (96,4), (4,4), (4,46),
    // (0,50).
    const auto topLeft = polygon ({ { 0, 0 }, { w, 0 }, { w - depth, depth }, { depth, depth }, { depth, h - depth }, { 0, h } });
    const auto bottomRight = polygon ({ { w, h }, { 0, h }, { depth, h - depth }, { w - depth, h - depth }, { w - depth, depth }, { w, 0 } });

    g.setColour (bottomRightBevel);
    g.fillPath (bottomRight);
    g.setColour (topLeftBevel);
    g.fillPath (topLeft);

    g.setColour (outline);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), 1.0f);
}
} // namespace qvf

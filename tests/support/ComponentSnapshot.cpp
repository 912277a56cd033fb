/*
 * These are helpers for tests that render a component into an image and compare pixels. pixelAt
 * returns transparent black outside the image, so callers can probe edges without bounds checks.
 * coloursMatch allows each channel to differ by up to the tolerance. sameImage demands equal
 * bounds and exactly equal pixels.
 */
#include "ComponentSnapshot.h"

#include <cstdlib>

namespace qvf::test
{
juce::Image renderComponent (juce::Component& component, float scale)
{
    // Snapshots must be taken on the message thread.
    JUCE_ASSERT_MESSAGE_THREAD
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

juce::Colour pixelAt (const juce::Image& image, int x, int y)
{
    if (! image.isValid() || x < 0 || y < 0 || x >= image.getWidth() || y >= image.getHeight())
        return juce::Colours::transparentBlack;

    return image.getPixelAt (x, y);
}

bool coloursMatch (juce::Colour actual, juce::Colour expected, int tolerance)
{
    // With a tolerance of 2, channel values 100 and 102 match, but 100 and 103 do not.
    const auto near = [tolerance] (juce::uint8 a, juce::uint8 b)
    { return std::abs ((int) a - (int) b) <= tolerance; };

    return near (actual.getRed(), expected.getRed()) && near (actual.getGreen(), expected.getGreen())
           && near (actual.getBlue(), expected.getBlue()) && near (actual.getAlpha(), expected.getAlpha());
}

bool sameImage (const juce::Image& a, const juce::Image& b)
{
    // Images with different sizes or origins never match, and the pixel loop is skipped.
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}
} // namespace qvf::test

// Draws the framework's artwork: the product logo and the maker's word mark as SVG, and the three
// raster images (header, banner, splash screen), each drawn as SVG first and rendered to PNG
// from it; and the product's own wordmark for its bars. Lettering is turned into outlines (Open
// Sans from Debian's fonts-open-sans, DejaVu Sans Condensed from fonts-dejavu-extra), so none of
// the pictures needs a font when it is shown. It also draws the product's pictures: the maker's and
// the publisher's logos, the two-state panel tab buttons, the wordmark and the editor background.
// Usage: ArtworkGenerator <framework folder> <product folder>
#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <iterator>

namespace
{
const juce::String productName ("PanoWrangler");
const juce::String productEdition ("KEYSTONE");
const juce::String makerName ("TONAL BAZAAR");
const juce::String publisherName ("VELTRANE");
const juce::String legalNotice (juce::CharPointer_UTF8 ("\xc2\xa9 Tonal Bazaar. All rights reserved."));

juce::Typeface::Ptr loadFace (const juce::String& folder, const juce::String& fileName)
{
    const auto file = juce::File (folder).getChildFile (fileName);
    juce::MemoryBlock data;

    if (! file.loadFileAsData (data))
    {
        std::cerr << "cannot read " << file.getFullPathName() << " (install fonts-open-sans and fonts-dejavu-extra)\n";
        std::exit (1);
    }

    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}

juce::String number (float value, int decimals = 2)
{
    const auto text = juce::String (value, decimals).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    return text == "-0" ? juce::String ("0") : text;
}

juce::String toSvgPathData (const juce::Path& path, int decimals = 2)
{
    const auto number = [decimals] (float value)
    { return ::number (value, decimals); };
    juce::String d;
    juce::Path::Iterator it (path);

    while (it.next())
    {
        switch (it.elementType)
        {
            case juce::Path::Iterator::startNewSubPath:
                d << "M" << number (it.x1) << " " << number (it.y1);
                break;
            case juce::Path::Iterator::lineTo:
                d << "L" << number (it.x1) << " " << number (it.y1);
                break;
            case juce::Path::Iterator::quadraticTo:
                d << "Q" << number (it.x1) << " " << number (it.y1) << " "
                  << number (it.x2) << " " << number (it.y2);
                break;
            case juce::Path::Iterator::cubicTo:
                d << "C" << number (it.x1) << " " << number (it.y1) << " "
                  << number (it.x2) << " " << number (it.y2) << " "
                  << number (it.x3) << " " << number (it.y3);
                break;
            case juce::Path::Iterator::closePath:
                d << "Z";
                break;
        }
    }

    return d;
}

/** One outline per visible glyph, laid out on one line and scaled as a whole to fit the box. */
juce::Array<juce::Path> glyphOutlines (const juce::Typeface::Ptr& face, const juce::String& text,
                                       float tracking, juce::Rectangle<float> box,
                                       juce::Justification placement)
{
    juce::GlyphArrangement line;
    line.addLineOfText (juce::Font (face).withHeight (100.0f).withExtraKerningFactor (tracking),
                        text, 0.0f, 0.0f);

    juce::Array<juce::Path> glyphs;
    juce::Path whole;

    for (int i = 0; i < line.getNumGlyphs(); ++i)
    {
        if (line.getGlyph (i).isWhitespace())
            continue;

        juce::Path glyph;
        line.getGlyph (i).createPath (glyph);
        glyphs.add (glyph);
        whole.addPath (glyph);
    }

    const auto fit = juce::RectanglePlacement (placement.getFlags()).getTransformToFit (whole.getBounds(), box);

    for (auto& glyph : glyphs)
        glyph.applyTransform (fit);

    return glyphs;
}

struct SvgPicture
{
    SvgPicture (int w, int h) : width (w),
                                height (h) {}

    void addPath (const juce::Path& path, const juce::String& fill)
    {
        body << "  <path fill=\"" << fill << "\" d=\"" << toSvgPathData (path) << "\"/>\n";
    }

    void addLinearGradient (const juce::String& id, juce::Point<float> from, juce::Point<float> to,
                            const juce::String& fromColour, const juce::String& toColour)
    {
        defs << "    <linearGradient id=\"" << id << "\" gradientUnits=\"userSpaceOnUse\""
             << " x1=\"" << number (from.x) << "\" y1=\"" << number (from.y) << "\""
             << " x2=\"" << number (to.x) << "\" y2=\"" << number (to.y) << "\">\n"
             << "      <stop offset=\"0\" stop-color=\"" << fromColour << "\"/>\n"
             << "      <stop offset=\"1\" stop-color=\"" << toColour << "\"/>\n"
             << "    </linearGradient>\n";
    }

    juce::String toString() const
    {
        juce::String s;
        s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\""
          << " width=\"" << width << "\" height=\"" << height << "\""
          << " viewBox=\"0 0 " << width << " " << height << "\">\n";

        if (defs.isNotEmpty())
            s << "  <defs>\n"
              << defs << "  </defs>\n";

        return s << body << "</svg>\n";
    }

    int width, height;
    juce::String defs, body;
};

/** A diamond that stands between the two words of the maker's name. */
juce::Path diamond (juce::Point<float> centre, float radius)
{
    juce::Path p;
    p.startNewSubPath (centre.x, centre.y - radius);
    p.lineTo (centre.x + radius, centre.y);
    p.lineTo (centre.x, centre.y + radius);
    p.lineTo (centre.x - radius, centre.y);
    p.closeSubPath();
    return p;
}

/** The maker's word mark: the two words with a diamond between them, fitted to the box. */
void addMakerWordMark (SvgPicture& svg, const juce::Typeface::Ptr& face, juce::Rectangle<float> box,
                       const juce::String& fill)
{
    const auto gap = box.getHeight() * 0.9f;
    auto words = glyphOutlines (face, makerName.replace (" ", "  "), 0.12f, box, juce::Justification::centred);

    // The doubled space leaves room for the diamond; place it in the middle of the widest gap.
    int split = 1;

    for (int i = 1; i < words.size(); ++i)
        if (words[i].getBounds().getX() - words[i - 1].getBounds().getRight()
            > words[split].getBounds().getX() - words[split - 1].getBounds().getRight())
            split = i;

    const auto left = words[split - 1].getBounds().getRight();
    const auto right = words[split].getBounds().getX();
    const auto capHeight = words[0].getBounds();

    for (int i = 0; i < words.size(); ++i)
    {
        svg.addPath (words[i], fill);

        if (i == split - 1)
            svg.addPath (diamond ({ (left + right) * 0.5f, capHeight.getCentreY() },
                                  juce::jmin (capHeight.getHeight() * 0.22f, (right - left) * 0.3f, gap)),
                         fill);
    }
}

/** The product logo: a keystone emblem holding a stereo field, the name and the edition. */
void addProductLogo (SvgPicture& svg, const juce::Typeface::Ptr& bold, const juce::Typeface::Ptr& semiBold,
                     juce::Rectangle<float> area, const juce::String& idPrefix)
{
    const auto scale = area.getHeight() / 152.0f;
    const auto at = [&] (float x, float y)
    { return juce::Point<float> (area.getX() + x * scale, area.getY() + y * scale); };
    const auto box = [&] (float x, float y, float w, float h)
    {
        return juce::Rectangle<float> (area.getX() + x * scale, area.getY() + y * scale, w * scale, h * scale);
    };

    svg.addLinearGradient (idPrefix + "stone", at (0, 14), at (0, 138), "#5aa9ff", "#1c3f8c");
    svg.addLinearGradient (idPrefix + "edition", at (166, 0), at (496, 0), "#9cc8ff", "#ffffff");

    juce::Path stone;
    stone.startNewSubPath (at (8, 14));
    stone.lineTo (at (140, 14));
    stone.lineTo (at (118, 138));
    stone.lineTo (at (30, 138));
    stone.closeSubPath();
    svg.addPath (stone, "url(#" + idPrefix + "stone)");

    juce::Path field;
    field.addCentredArc (at (74, 108).x, at (74, 108).y, 46 * scale, 46 * scale, 0.0f,
                         -juce::MathConstants<float>::pi * 0.36f, juce::MathConstants<float>::pi * 0.36f, true);
    juce::Path fieldOutline;
    juce::PathStrokeType (7 * scale, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (fieldOutline, field);
    svg.addPath (fieldOutline, "#ffffff");

    juce::Path source;
    source.addEllipse (box (66, 54, 16, 16));
    svg.addPath (source, "#ffffff");

    for (const auto& glyph : glyphOutlines (bold, productName, 0.0f, box (162, 20, 334, 70),
                                            juce::Justification::centredLeft))
        svg.addPath (glyph, "#ffffff");

    juce::Path rule;
    rule.addRectangle (box (164, 98, 332, 4));
    svg.addPath (rule, "#2f7fe0");

    for (const auto& glyph : glyphOutlines (semiBold, productEdition, 0.45f, box (164, 110, 332, 26),
                                            juce::Justification::centredLeft))
        svg.addPath (glyph, "url(#" + idPrefix + "edition)");
}

/** The product's wordmark: the name in capitals, one outline per letter, black (the bars recolour
    it). View box 187 x 25; an outer group scales and moves the row of letters, and each letter
    sits in its own group at its own place along the baseline, its outline in that group's units. */
juce::String productWordmark (const juce::Typeface::Ptr& face)
{
    const juce::AffineTransform outer (2.77985f, 0.0f, -417.659f, 0.0f, 2.77985f, -638.243f);
    const float letterX[] = { 149.849f, 155.129f, 160.289f, 165.389f, 171.629f, 176.729f,
                              183.329f, 187.829f, 193.229f, 198.017f, 203.657f, 209.957f };
    const auto letters = glyphOutlines (face, productName.toUpperCase(), 0.04f, { 1.5f, 2.5f, 184.0f, 20.0f },
                                        juce::Justification::centred);
    jassert (letters.size() == (int) std::size (letterX));

    juce::String s;
    s << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
      << "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n"
      << "<svg width=\"100%\" height=\"100%\" viewBox=\"0 0 187 25\" version=\"1.1\""
      << " xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\""
      << " xml:space=\"preserve\""
      << " style=\"fill-rule:evenodd;clip-rule:evenodd;stroke-linejoin:round;stroke-miterlimit:2;\">\n"
      << "    <g transform=\"matrix(2.77985,0,0,2.77985,-417.659,-638.243)\">\n";

    for (int i = 0; i < letters.size(); ++i)
    {
        const juce::AffineTransform letterGroup (12.0f, 0.0f, letterX[i], 0.0f, 12.0f, 238.116f);
        auto outline = letters[i];
        outline.applyTransform (letterGroup.followedBy (outer).inverted());

        s << "        <g transform=\"matrix(12,0,0,12," << juce::String (letterX[i], 3) << ",238.116)\">\n"
          << "            <path d=\"" << toSvgPathData (outline, 3) << "\" style=\"fill-rule:nonzero;\"/>\n"
          << "        </g>\n";
    }

    return s << "    </g>\n</svg>\n";
}

void write (const juce::File& file, const juce::String& text)
{
    if (! file.replaceWithText (text, false, false, "\n"))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        std::exit (1);
    }
}

void writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;

    if (! out.openedOk() || ! png.writeImageToStream (image, out))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        std::exit (1);
    }
}

void renderToPng (const SvgPicture& svg, const juce::File& file)
{
    const auto drawable = juce::Drawable::createFromImageData (svg.toString().toRawUTF8(),
                                                               svg.toString().getNumBytesAsUTF8());
    juce::Image image (juce::Image::ARGB, svg.width, svg.height, true);

    {
        juce::Graphics g (image);
        drawable->draw (g, 1.0f);
    }

    writePng (image, file);
}

/** Maps a point of a logo's 172 x 47 design onto the area it is drawn into. */
struct LogoFrame
{
    juce::Point<float> at (float x, float y) const { return area.getPosition() + juce::Point<float> (x, y) * scale(); }

    juce::Rectangle<float> box (float x, float y, float w, float h) const
    {
        return { area.getX() + x * scale(), area.getY() + y * scale(), w * scale(), h * scale() };
    }

    float scale() const { return area.getHeight() / 47.0f; }

    juce::Rectangle<float> area;
};

/** The gold the two logos are filled with, lighter at the top; returns the fill to use. */
juce::String addGold (SvgPicture& svg, const LogoFrame& frame, const juce::String& id)
{
    svg.addLinearGradient (id, frame.at (0, 4), frame.at (0, 43), "#f6dc8c", "#b8892c");
    return "url(#" + id + ")";
}

juce::Path strokedOutline (const juce::Path& path, float thickness, juce::PathStrokeType::JointStyle joints)
{
    juce::Path outline;
    juce::PathStrokeType (thickness, joints, juce::PathStrokeType::square).createStrokedPath (outline, path);
    return outline;
}

/** The maker's logo, gold, designed at 172 x 47: a diamond within a diamond beside the two words
    of the maker's name, one above the other. */
void addMakerLogo (SvgPicture& svg, const juce::Typeface::Ptr& bold, juce::Rectangle<float> area,
                   const juce::String& idPrefix)
{
    const LogoFrame frame { area };
    const auto gold = addGold (svg, frame, idPrefix + "makerGold");
    const auto centre = frame.at (24.0f, 23.5f);

    svg.addPath (strokedOutline (diamond (centre, 19.0f * frame.scale()), 3.0f * frame.scale(), juce::PathStrokeType::mitered), gold);
    svg.addPath (diamond (centre, 8.0f * frame.scale()), gold);

    const auto words = juce::StringArray::fromTokens (makerName, " ", "");

    for (const auto& glyph : glyphOutlines (bold, words[0], 0.12f, frame.box (52, 6, 116, 15), juce::Justification::centredLeft))
        svg.addPath (glyph, gold);

    for (const auto& glyph : glyphOutlines (bold, words[1], 0.12f, frame.box (52, 26, 116, 15), juce::Justification::centredLeft))
        svg.addPath (glyph, gold);
}

/** The publisher's logo, gold, designed at 172 x 47: a chevron in a ring beside the publisher's
    name. */
void addPublisherLogo (SvgPicture& svg, const juce::Typeface::Ptr& bold, juce::Rectangle<float> area,
                       const juce::String& idPrefix)
{
    const LogoFrame frame { area };
    const auto gold = addGold (svg, frame, idPrefix + "publisherGold");
    const auto centre = frame.at (24.0f, 23.5f);
    const auto radius = 19.0f * frame.scale();

    juce::Path ring;
    ring.addEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
    svg.addPath (strokedOutline (ring, 3.0f * frame.scale(), juce::PathStrokeType::curved), gold);

    juce::Path chevron;
    chevron.startNewSubPath (frame.at (14.5f, 15.0f));
    chevron.lineTo (frame.at (24.0f, 33.0f));
    chevron.lineTo (frame.at (33.5f, 15.0f));
    svg.addPath (strokedOutline (chevron, 4.5f * frame.scale(), juce::PathStrokeType::mitered), gold);

    for (const auto& glyph : glyphOutlines (bold, publisherName, 0.1f, frame.box (52, 14, 116, 19), juce::Justification::centredLeft))
        svg.addPath (glyph, gold);
}

void fillGlyphs (juce::Graphics& g, const juce::Array<juce::Path>& glyphs, juce::Colour colour)
{
    g.setColour (colour);

    for (const auto& glyph : glyphs)
        g.fillPath (glyph);
}

/** A tab with rounded upper corners over the given area, its bottom edge open onto what it sits on. */
juce::Path tabShape (juce::Rectangle<float> area, float corner)
{
    juce::Path tab;
    tab.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), corner, corner,
                             true, true, false, false);
    return tab;
}

const juce::Colour tabOutline (0xff15161c);

/** A panel tab button of the given width: the idle tab in the top half, the selected one in the
    bottom half (29 pixels each), the label in capitals across both. */
juce::Image tabPicture (int width, const juce::String& label, const juce::Typeface::Ptr& condensedBold)
{
    constexpr int half = 29;
    juce::Image image (juce::Image::ARGB, width, 2 * half, true);
    juce::Graphics g (image);

    for (const auto on : { false, true })
    {
        const auto y = on ? (float) half : 0.0f;
        const auto area = juce::Rectangle<float> (1.0f, y + 2.0f, (float) width - 2.0f, (float) half - 2.0f);
        const auto shape = tabShape (area, 6.0f);

        g.setGradientFill (juce::ColourGradient (juce::Colour (on ? 0xff7a7e93 : 0xff44475a), area.getTopLeft(),
                                                 juce::Colour (on ? 0xff50546a : 0xff2a2c38), area.getBottomLeft(), false));
        g.fillPath (shape);
        g.setColour (tabOutline);
        g.strokePath (shape, juce::PathStrokeType (1.0f));

        if (on)
        {
            g.setColour (juce::Colour (0xffb8bccc));
            g.fillRect (area.getX() + 6.0f, area.getY() + 1.0f, area.getWidth() - 12.0f, 1.0f);
            g.setColour (juce::Colour (0xfff0b664));
            g.fillRect (area.getX() + 1.0f, area.getBottom() - 2.0f, area.getWidth() - 2.0f, 2.0f);
        }

        const auto box = juce::Rectangle<float> (8.0f, y + 10.0f, (float) width - 16.0f, 10.0f);
        fillGlyphs (g, glyphOutlines (condensedBold, label, 0.08f, box, juce::Justification::centred),
                    on ? juce::Colours::white : juce::Colour (0xff9a9caa));
    }

    return image;
}

/** The product wordmark as a drawable, black as drawn (see productWordmark). */
std::unique_ptr<juce::Drawable> wordmarkDrawable (const juce::Typeface::Ptr& condensedBold)
{
    const auto svg = productWordmark (condensedBold);
    return juce::Drawable::createFromImageData (svg.toRawUTF8(), svg.getNumBytesAsUTF8());
}

void drawWordmark (juce::Graphics& g, const juce::Drawable& wordmark, juce::Rectangle<float> area, juce::Colour colour)
{
    const auto copy = wordmark.createCopy();
    copy->replaceColour (juce::Colours::black, colour);
    copy->drawWithin (g, area, juce::RectanglePlacement::centred, 1.0f);
}

juce::Image wordmarkPicture (const juce::Drawable& wordmark)
{
    juce::Image image (juce::Image::ARGB, 167, 27, true);
    juce::Graphics g (image);
    drawWordmark (g, wordmark, image.getBounds().toFloat(), juce::Colours::lightgrey);
    return image;
}

/** A shadow band of the given rows, dark at one edge and clear at the other. */
void shadowBand (juce::Graphics& g, int width, float top, float bottom, bool darkAtTop)
{
    const juce::Colour dark (0x4c000000);
    g.setGradientFill (juce::ColourGradient (darkAtTop ? dark : dark.withAlpha (0.0f), 0.0f, top,
                                             darkAtTop ? dark.withAlpha (0.0f) : dark, 0.0f, bottom, false));
    g.fillRect (juce::Rectangle<float> (0.0f, top, (float) width, bottom - top));
}

/** The editor's background artwork, 960 x 374: the display's frame across the top, three panels
    under it (the middle one with its STEREO ADJUST tab) and a lower bar carrying the wordmark. */
juce::Image backgroundPicture (const juce::Typeface::Ptr& condensedBold, const juce::Drawable& wordmark)
{
    constexpr int width = 960, height = 374;
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff6f7283), 0.0f, 30.0f,
                                             juce::Colour (0xff323442), 0.0f, (float) height, false));
    g.fillAll();
    shadowBand (g, width, 0.0f, 4.0f, true);

    // The display: a dark well in a rim, with faint centre lines.
    const juce::Rectangle<float> display (16.0f, 12.0f, 928.0f, 188.0f);
    g.setColour (juce::Colour (0xff0b0c10));
    g.fillRoundedRectangle (display, 4.0f);
    const auto well = display.reduced (4.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff181a22), well.getTopLeft(),
                                             juce::Colour (0xff0b0c10), well.getBottomLeft(), false));
    g.fillRect (well);
    g.setColour (juce::Colour (0xff8a8ea3).withAlpha (0.5f));
    g.drawRoundedRectangle (display.expanded (0.5f), 4.5f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.fillRect (well.getCentreX() - 0.5f, well.getY(), 1.0f, well.getHeight());
    g.fillRect (well.getX(), well.getCentreY() - 0.5f, well.getWidth(), 1.0f);

    // Three panels; the middle one carries the STEREO ADJUST tab on its top edge.
    const juce::Colour panelFill (0xff1d1f27);
    constexpr float panelTop = 226.0f, panelHeight = 112.0f, panelWidth = 304.0f;

    for (const auto x : { 16.0f, 328.0f, 640.0f })
    {
        const juce::Rectangle<float> panel (x, panelTop, panelWidth, panelHeight);
        g.setColour (panelFill);
        g.fillRoundedRectangle (panel, 3.0f);
        g.setColour (tabOutline);
        g.drawRoundedRectangle (panel.expanded (0.5f), 3.5f, 1.0f);
        g.setColour (juce::Colour (0xff5a5e72));
        g.fillRect (panel.getX() + 3.0f, panel.getY(), panel.getWidth() - 6.0f, 1.0f);
    }

    const juce::Rectangle<float> tab (328.0f + (panelWidth - 136.0f) / 2.0f, panelTop - 18.0f, 136.0f, 19.0f);
    const auto tabPath = tabShape (tab, 5.0f);
    g.setColour (panelFill);
    g.fillPath (tabPath);
    g.setColour (tabOutline);
    g.strokePath (tabPath, juce::PathStrokeType (1.0f));
    g.setColour (panelFill);
    g.fillRect (tab.getX() + 0.5f, panelTop - 0.5f, tab.getWidth() - 1.0f, 2.0f);
    fillGlyphs (g, glyphOutlines (condensedBold, "STEREO ADJUST", 0.1f, tab.withTrimmedTop (5.0f).withHeight (9.0f), juce::Justification::centred),
                juce::Colour (0xffd0d0d0));

    // The lower bar, with the wordmark in its middle.
    const juce::Rectangle<float> bar (0.0f, 348.0f, (float) width, (float) height - 348.0f);
    g.setColour (juce::Colour (0xff1a1b22));
    g.fillRect (bar);
    g.setColour (juce::Colour (0xff0c0d11));
    g.fillRect (bar.withHeight (1.0f));
    g.setColour (juce::Colour (0xff4a4d5e));
    g.fillRect (bar.withY (bar.getY() + 1.0f).withHeight (1.0f));
    drawWordmark (g, wordmark, bar.withSizeKeepingCentre (150.0f, 18.0f).translated (0.0f, 1.0f), juce::Colours::grey);
    shadowBand (g, width, (float) height - 4.0f, (float) height, false);

    g.setColour (juce::Colours::black);
    g.fillRect (0, 0, 1, height);
    g.fillRect (width - 1, 0, 1, height);
    return image;
}

/** The product's pictures, each at the size its users draw it. */
void writeProductPictures (const juce::File& folder, const juce::Typeface::Ptr& bold,
                           const juce::Typeface::Ptr& condensedBold)
{
    const auto logo = [&] (auto add, const juce::String& fileName)
    {
        SvgPicture picture (172, 47);
        add (picture, bold, { 0.0f, 0.0f, 172.0f, 47.0f }, "");
        renderToPng (picture, folder.getChildFile (fileName));
    };

    logo (addMakerLogo, "maker_logo.png");
    logo (addPublisherLogo, "publisher_logo.png");

    const struct
    {
        const char* fileName;
        const char* label;
        int width;
    } tabs[] = {
        { "tab_bass_bypass.png", "BASS BYPASS", 127 },
        { "tab_effect.png", "EFFECT", 111 },
        { "tab_input_routing.png", "INPUT ROUTING", 145 },
        { "tab_lfo.png", "LFO", 127 },
    };

    for (const auto& tab : tabs)
        writePng (tabPicture (tab.width, tab.label, condensedBold), folder.getChildFile (tab.fileName));

    const auto wordmark = wordmarkDrawable (condensedBold);
    writePng (wordmarkPicture (*wordmark), folder.getChildFile ("product_wordmark.png"));
    writePng (backgroundPicture (condensedBold, *wordmark), folder.getChildFile ("editor_background.png"));
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: ArtworkGenerator <framework folder> <product folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceInit;
    const juce::File out (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File productOut (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    const auto bold = loadFace ("/usr/share/fonts/truetype/open-sans", "OpenSans-Bold.ttf");
    const auto semiBold = loadFace ("/usr/share/fonts/truetype/open-sans", "OpenSans-Semibold.ttf");
    const auto condensedBold = loadFace ("/usr/share/fonts/truetype/dejavu", "DejaVuSansCondensed-Bold.ttf");

    SvgPicture logo (504, 152);
    addProductLogo (logo, bold, semiBold, { 0, 0, 504, 152 }, "");
    write (out.getChildFile ("product_logo.svg"), logo.toString());

    // Black on purpose: the look-and-feel turns it white when it loads it.
    SvgPicture wordMark (1613, 186);
    addMakerWordMark (wordMark, bold, { 12, 24, 1589, 138 }, "#000000");
    write (out.getChildFile ("maker_wordmark.svg"), wordMark.toString());

    SvgPicture header (650, 70);
    addMakerWordMark (header, bold, { 24, 16, 602, 38 }, "#ffffff");
    write (out.getChildFile ("maker_header.svg"), header.toString());
    renderToPng (header, out.getChildFile ("maker_header.png"));

    SvgPicture banner (513, 150);
    juce::Path plate;
    plate.addRoundedRectangle (0.0f, 0.0f, 513.0f, 150.0f, 10.0f);
    banner.addPath (plate, "#2e2d2c");
    addProductLogo (banner, bold, semiBold, { 97, 12, 318, 96 }, "banner");
    addMakerWordMark (banner, semiBold, { 150, 120, 213, 16 }, "#c0c0c0");
    write (out.getChildFile ("product_banner.svg"), banner.toString());
    renderToPng (banner, out.getChildFile ("product_banner.png"));

    // The splash screen: the product logo over a dark plate, the maker's and the publisher's logos
    // under a rule, and the legal notice along the bottom edge.
    SvgPicture splash (781, 332);
    splash.addLinearGradient ("splashPlate", { 0, 0 }, { 0, 332 }, "#3a3937", "#1b1a19");
    juce::Path splashPlate;
    splashPlate.addRoundedRectangle (0.0f, 0.0f, 781.0f, 332.0f, 12.0f);
    splash.addPath (splashPlate, "url(#splashPlate)");
    juce::Path splashFrameLine, splashFrame;
    splashFrameLine.addRoundedRectangle (7.0f, 7.0f, 767.0f, 318.0f, 8.0f);
    juce::PathStrokeType (2.0f).createStrokedPath (splashFrame, splashFrameLine);
    splash.addPath (splashFrame, "#5a5855");
    addProductLogo (splash, bold, semiBold, { 140, 40, 500, 151 }, "splash");
    juce::Path splashRule;
    splashRule.addRectangle (140.0f, 214.0f, 500.0f, 1.5f);
    splash.addPath (splashRule, "#5a5855");
    addMakerLogo (splash, bold, { 196, 224, 172, 47 }, "splash");
    addPublisherLogo (splash, bold, { 413, 224, 172, 47 }, "splash");

    for (const auto& glyph : glyphOutlines (semiBold, legalNotice, 0.02f, { 200, 294, 381, 12 },
                                            juce::Justification::centred))
        splash.addPath (glyph, "#8a8885");

    write (out.getChildFile ("splash_screen.svg"), splash.toString());
    renderToPng (splash, out.getChildFile ("splash_screen.png"));

    write (productOut.getChildFile ("product_wordmark.svg"), productWordmark (condensedBold));
    writeProductPictures (productOut, bold, condensedBold);

    return 0;
}

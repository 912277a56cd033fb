/*
 * Draws a panel in one of three modes chosen by configure: nothing (container only), two rules
 * along the top, or a gradient-filled rounded frame with outline. Each may lie over a dotted
 * texture rebuilt in resized and under one of two fixed decorations. The header tab is a child of
 * the panel until a master panel takes it. From then on master points at the master panel,
 * setVisible defers to it, and the destructor and parentHierarchyChanged call forgetPanel so that
 * the page is dropped. configure also owns the "visible_message" subscription.
 */
#include "qvf_plugin/xci/widgets/XmlPanel.h"

#include "qvf_plugin/xci/looks/ColourScheme.h"
#include "qvf_plugin/xci/widgets/XmlMasterPanel.h"

#include <cmath>

namespace qvf::qvf
{
namespace
{
constexpr int tabStartWidth = 20;
constexpr int textureSpacing = 3;
constexpr double textureStartAlpha = 0.09;
constexpr double textureFade = 0.98;
constexpr double textureAlphaScale = 249.9;

constexpr float frameCorner = 8.0f;
constexpr float outlineCorner = 6.0f;
constexpr float panelOutlineThickness = 1.5f;
constexpr float floatingOutlineThickness = 3.0f;
constexpr float plainFillBrightness = 0.6f;
constexpr float dottedFillBrightness = 0.8f;
constexpr float fillFadeBrightness = 0.8f;
constexpr float panelOutlineBrightness = 0.6f * 0.8f;

constexpr float ruleStartX = 6.0f;
constexpr juce::uint32 upperRuleColour = 0x4c000000;
constexpr juce::uint32 lowerRuleColour = 0x4c888888;

const juce::DropShadow panelShadow (juce::Colour (0xff000000), 4, { 3, 3 });

// The labelled strip down the left edge.
constexpr juce::uint32 stripHighlight = 0x15ffffff;
constexpr juce::uint32 stripShadow = 0x80000000;
constexpr float stripUpperBrightness = 0.23f;
constexpr float stripLowerBrightness = 0.3f;
constexpr juce::uint8 stripTextAlpha = 0x80;

// The caption plate.
const juce::Rectangle<int> plateBounds (31, 21, 96, 13);
constexpr float plateCorner = 4.0f;
constexpr float plateBrightness = 0.7f;
constexpr float plateFontHeight = 10.0f;
constexpr const char* plateFontName = "Monaco";
constexpr const char* plateText = "EQUALIZER";
} // namespace

XmlPanel::XmlPanel (ObjConfig& context)
    : XmlComponentInterface (context),
      shadower (panelShadow)
{
    // Selecting the tab picks this page in the master panel. Closing goes through setVisible,
    // which inside a master panel re-shows the current tab instead of hiding.
    tab.onSelect = [this]
    { selectInMaster(); };
    tab.onClose = [this]
    { setVisible (false); };
    tab.setBounds (0, 0, tabStartWidth, PanelTab::height);
    addAndMakeVisible (tab);

    definition.declareAttribute (bodyRenderAttribute, false, {});
    definition.declareAttribute (editRenderAttribute, false, {});

    panelEnabledBinding = definition.bindAttribute (panelEnabledAttribute, [this] (const juce::var& value)
                                                    {
                              // The on/off button may not exist yet; the store value sets it
                              // without notifying its listeners.
                              if (tab.onOffButton != nullptr)
                                  tab.onOffButton->setToggleState ((bool) value, juce::dontSendNotification); });

    // The button writes the same store value that the binding above mirrors back into it.
    tab.onOnOff = [this] (bool isOn)
    { definition.setBoundValue (panelEnabledAttribute, isOn); };
}

XmlPanel::~XmlPanel()
{
    if (master != nullptr)
        master->forgetPanel (*this, false);
}

void XmlPanel::subscribeVisibleMessage (const juce::String& name)
{
    // An unchanged name does nothing; without a router proxy the previous subscription stays.
    if (name == visibleMessage || config.routerProxy == nullptr)
        return;

    // A new handler, so that a changed name replaces the old subscription instead of adding one.
    messageHandler.emplace (*config.routerProxy);
    visibleMessage = name;

    // For an empty name the fresh handler stays empty, which ends the subscription.
    if (name.isNotEmpty())
        messageHandler->insertHandler (name, "Make this panel visible", [this] (const Msg&)
                                       { setVisible (true); });
}

void XmlPanel::configure()
{
    containerOnly = (bool) definition.getAttribute (containerOnlyAttribute);
    tab.setVisible (! containerOnly);

    const auto message = definition.getAttribute (visibleMessageAttribute);
    // A "visible_message" that is not a string counts as empty.
    subscribeVisibleMessage (message.isString() ? message.toString() : juce::String());

    tab.layoutHeader (definition.getAttribute (nameAttribute).toString());

    if ((bool) definition.getAttribute (hasShadowAttribute))
        shadower.setOwner (this);

    tab.setCloseButtonShown ((bool) definition.getAttribute (showCloseButtonAttribute));
    tab.setOnOffButtonShown ((bool) definition.getAttribute (showOnOffButtonAttribute));

    const auto lamp = definition.getAttribute (lampAtFrontAttribute).toString();
    // An empty "lamp_at_front" turns the lamp off; an unknown colour name gives white.
    tab.setLamp (lamp.isNotEmpty(), juce::Colours::findColourForName (lamp, juce::Colours::white));

    topLineOnly = (bool) definition.getAttribute (topLineOnlyAttribute);
    tab.setTopLeftPosition (0, 1);

    floating = (bool) definition.getAttribute (floatingAttribute);
    textureDotted = (bool) definition.getAttribute (textureDottedAttribute);

    if ((bool) definition.getAttribute (bodyRenderAttribute))
        renderStyle = bodyDecoration;

    // Checked after the body decoration, so the edit decoration wins when both are set.
    if ((bool) definition.getAttribute (editRenderAttribute))
        renderStyle = editDecoration;

    // resized rebuilds the texture for the current "texture_dotted"; repaint shows the new mode.
    resized();
    repaint();
}

void XmlPanel::setVisible (bool shouldBeVisible)
{
    if (master == nullptr)
    {
        juce::Component::setVisible (shouldBeVisible);
        return;
    }

    // A page's visibility belongs to its master panel: show the page its "current_tab" names.
    const auto current = master->getDefinition().getAttribute (XmlMasterPanel::currentTabAttribute);
    master->setCurrentTab ((int) current);
}

void XmlPanel::parentHierarchyChanged()
{
    // This runs on any hierarchy change; only a move away from the master panel releases the page,
    // with its tab back.
    if (master != nullptr && getParentComponent() != master)
        master->forgetPanel (*this, true);
}

void XmlPanel::selectInMaster()
{
    if (master != nullptr)
        master->setCurrentTab (master->indexOf (this));
}

juce::uint8 XmlPanel::textureRowAlpha (int rowIndex)
{
    double a = textureStartAlpha;

    // Each row fades by 2 %. Row 0 gives 0.09 × 249.9 = 22.49, rounded to 22; row 10 gives about
    // 0.0735 × 249.9 = 18.4, rounded to 18.
    for (int i = 0; i < rowIndex; ++i)
        a *= textureFade;

    return (juce::uint8) std::nearbyint (a * textureAlphaScale);
}

void XmlPanel::resized()
{
    const int w = getWidth(), h = getHeight();

    // An empty size or a panel that is not dotted leaves texture as it was; paint draws it only
    // when textureDotted is set.
    if (w == 0 || h == 0 || ! textureDotted)
        return;

    texture = juce::Image (juce::Image::ARGB, w, h, true);

    // A component under 3 pixels in either direction gets a fully transparent texture.
    if (w < textureSpacing || h < textureSpacing)
        return;

    juce::Image::BitmapData pixels (texture, juce::Image::BitmapData::writeOnly);

    // Dots fall on every third pixel both ways and stop 2 pixels short of the far edges: for a
    // height of 10 the rows are at y 0, 3 and 6.
    for (int y = 0, row = 0; y < h - 2; y += textureSpacing, ++row)
    {
        const auto dot = juce::Colours::white.withAlpha (textureRowAlpha (row));

        for (int x = 0; x < w - 2; x += textureSpacing)
            pixels.setPixelColour (x, y, dot);
    }
}

void XmlPanel::paint (juce::Graphics& g)
{
    if (containerOnly)
        return;

    const auto w = (float) getWidth(), h = (float) getHeight();

    if (topLineOnly)
    {
        if (textureDotted && texture.isValid())
            g.drawImageAt (texture, 0, 0);

        g.setColour (juce::Colour (upperRuleColour));
        // The half-pixel y values centre each 1-pixel line on one pixel row, dark above light,
        // from 6 pixels in.
        g.drawLine (ruleStartX, 0.5f, w, 0.5f);
        g.setColour (juce::Colour (lowerRuleColour));
        g.drawLine (ruleStartX, 1.5f, w, 1.5f);
    }
    else
    {
        // Dotted panels use a lighter fill; the bottom is darker by the fade factor, so the
        // gradient runs from light to dark downward.
        const auto top = schemeBackground.withMultipliedBrightness (textureDotted ? dottedFillBrightness : plainFillBrightness);
        const auto bottom = top.withMultipliedBrightness (fillFadeBrightness);
        g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, bottom, 0.0f, h, false));
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, frameCorner);

        // The texture lies over the fill and under the outline.
        if (textureDotted && texture.isValid())
            g.drawImageAt (texture, 0, 0);

        g.setColour (schemeText.withMultipliedBrightness (panelOutlineBrightness));
        g.drawRoundedRectangle (0.0f, 0.0f, w, h, outlineCorner, floating ? floatingOutlineThickness : panelOutlineThickness);
    }

    if (renderStyle == bodyDecoration)
        paintBodyDecoration (g);
    else if (renderStyle == editDecoration)
        paintEditDecoration (g);
}

void XmlPanel::paintBodyDecoration (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    g.setColour (juce::Colour (stripHighlight));
    // The shadow line at 100.5 and the highlight at 101.5 form a groove between the upper strip (y
    // 10 to 100) and the lower strip (from y 102).
    g.drawLine (1.5f, 101.5f, w - 2.0f, 101.5f);
    g.setColour (juce::Colour (stripShadow));
    g.drawLine (1.5f, 100.5f, w - 2.0f, 100.5f);

    g.setColour (juce::Colour (0xff808080).withBrightness (stripUpperBrightness));
    g.fillRect (1, 10, 10, 90);

    // k rounds the lower strip's bottom-left corner: it is at most 7 and half the height left
    // below y 103. For h 200 it is 7; for h 111 it is 4.
    const auto k = juce::jmin ((h - 103.0f) * 0.5f, 7.0f);
    juce::Path lower;
    lower.startNewSubPath (1.0f, 102.0f);
    lower.lineTo (11.0f, 102.0f);
    lower.lineTo (11.0f, h - 1.0f);
    lower.lineTo (6.0f, h - 1.0f);
    lower.cubicTo (3.25f, h - 1.0f, 1.0f, h - 1.0f - 0.45f * k, 1.0f, h - 1.0f - k);
    lower.closeSubPath();
    g.setColour (juce::Colour (0xff808080).withBrightness (stripLowerBrightness));
    g.fillPath (lower);

    g.setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), 11.0f, juce::Font::plain)
                   .withHorizontalScale (1.25f)
                   .withExtraKerningFactor (0.03f));
    g.setColour (schemeTextBright.withAlpha (stripTextAlpha));

    const auto quarterTurn = juce::MathConstants<float>::halfPi;
    // Rotating a quarter turn anticlockwise about (0, 70) makes the text run upward; the opposite
    // rotation afterwards undoes it before the second label.
    g.addTransform (juce::AffineTransform::rotation (-quarterTurn, 0.0f, 70.0f));
    g.drawText ("AMP", 0, 70, 40, 10, juce::Justification::centred, false);
    g.addTransform (juce::AffineTransform::rotation (quarterTurn, 0.0f, 70.0f));

    // The second label's anchor follows the height: for h 200, t is 49 + 127 = 176.
    const int t = (int) ((h - 102.0f) * 0.5f + 127.0f);
    g.addTransform (juce::AffineTransform::rotation (-quarterTurn, 0.0f, (float) t));
    g.drawText ("PITCH", 0, t, 50, 10, juce::Justification::centred, false);
}

void XmlPanel::paintEditDecoration (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff808080).withMultipliedBrightness (plateBrightness));
    // The plate and its text share the same fixed bounds, whatever the panel's size.
    g.fillRoundedRectangle (plateBounds.toFloat(), plateCorner);

    // Where the named face is missing the look-and-feel's lookup supplies a platform face.
    const auto face = getLookAndFeel().getTypefaceForFont (juce::Font (plateFontName, plateFontHeight, juce::Font::plain));
    g.setFont (juce::Font (face).withHeight (plateFontHeight));
    g.setColour (juce::Colours::black);
    g.drawText (plateText, plateBounds, juce::Justification::centred, false);
}
} // namespace qvf::qvf

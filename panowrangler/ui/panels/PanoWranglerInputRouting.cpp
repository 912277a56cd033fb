/*
 * Paints the input-routing diagram and hosts two channel strips and a row of four mode buttons.
 * The constructor binds the mode and enabled settings once. A mode change reaches setMode, which
 * relabels the strips and repaints the lines and symbols. Enabled off sets dimmed, and
 * paintOverChildren then veils everything. configure rebuilds the controls. ModeButtons both
 * writes the mode setting through the definition and follows it through its own binding.
 */
#include "panowrangler/ui/panels/PanoWranglerInputRouting.h"

#include "panowrangler/ui/panels/EnabledLook.h"

#include "panowrangler/state/PanoWranglerStoreIds.h"

namespace
{
namespace routingIds = PanoWranglerStoreIds;

// stripGap runs top to top, so the two strips span 38 + 24 = 62 rows, the block that resized and
// paint centre.
constexpr int stripWidth = 60, stripHeight = 24, stripGap = 38;
constexpr int rowWidth = 170, rowHeight = 20, rowBottomMargin = 10;
constexpr int captionHeight = 25;
constexpr float lineThickness = 2.0f;

// Mono and swap draw crossing lines; straight and both mid-side modes draw straight ones. Any
// other mode draws only the 74-unit stubs.
bool crosses (int mode) { return mode == routingIds::monoRouting || mode == routingIds::swapRouting; }
bool summedOrDifferenced (int mode) { return mode == routingIds::midSideRouting || mode == routingIds::sideMidRouting; }
bool straight (int mode) { return mode == routingIds::straightRouting || summedOrDifferenced (mode); }
} // namespace

//==============================================================================
PanoWranglerInputRouting::ModeButtons::ModeButton::ModeButton (ModeButtons& ownerToUse, const juce::String& caption, int value)
    : juce::Button (caption),
      owner (ownerToUse),
      modeValue (value)
{
    setClickingTogglesState (true);
}

void PanoWranglerInputRouting::ModeButtons::ModeButton::clicked()
{
    // JUCE flips the toggle before calling clicked. Switching a lit button off therefore writes
    // straight routing, and switching another on writes its mode.
    owner.write (getToggleState() ? modeValue : routingIds::straightRouting);
}

void PanoWranglerInputRouting::ModeButtons::ModeButton::paintButton (juce::Graphics& g, bool, bool)
{
    g.setColour (juce::Colour (getToggleState() ? onColour : offColour));
    g.setFont (owner.fonts->regularFont (textHeight));
    g.drawText (getName(), getLocalBounds(), juce::Justification::centred, true);
}

PanoWranglerInputRouting::ModeButtons::ModeButtons (qvf::UiDefinition& definitionToUse)
    : definition (definitionToUse)
{
    const std::pair<const char*, routingIds::RoutingMode> captions[numButtons] = {
        { "MONO", routingIds::monoRouting },
        { "SWAP", routingIds::swapRouting },
        { "M-S", routingIds::midSideRouting },
        { "S-M", routingIds::sideMidRouting },
    };

    for (const auto& [caption, modeValue] : captions)
        buttons.add (new ModeButton (*this, caption, modeValue));

    binding = definition.bindAttribute (modeAttribute, [this] (const juce::var& value)
                                        {
                      // At most one button lights, the one whose mode equals the value. Straight
                      // or any unlisted mode leaves all four dark.
                      for (auto* button : buttons)
                          button->setToggleState (button->getModeValue() == (int) value, juce::dontSendNotification); });
}

PanoWranglerInputRouting::ModeButtons::~ModeButtons() = default;

void PanoWranglerInputRouting::ModeButtons::write (int newMode)
{
    juce::Value bound;

    // Without a bound value nothing is stored, and only the clicked button's toggle changes.
    if (definition.getBoundValue (modeAttribute, bound))
        bound = newMode;
}

void PanoWranglerInputRouting::ModeButtons::resized()
{
    // Width 170 gives 42 per button at x 0, 42, 84 and 126. The last is clipped to what remains,
    // and the 2 spare units stay empty.
    const auto each = getWidth() / numButtons;
    auto x = 0;

    for (auto* button : buttons)
    {
        button->setBounds (x, 0, juce::jmin (each, juce::jmax (0, getWidth() - x)), getHeight());
        x += each;
    }
}

//==============================================================================
PanoWranglerInputRouting::PanoWranglerInputRouting (qvf::ObjConfig& context)
    : qvf::XmlComponentInterface (context)
{
    // Registered once: configure replaces the controls, never these.
    enabledBinding = definition.bindAttribute (enabledAttribute, [this] (const juce::var& value)
                                               { setDimmed (! (bool) value); });
    modeBinding = definition.bindAttribute (modeAttribute, [this] (const juce::var& value)
                                            { setMode ((int) value); });
    // The panel itself ignores clicks, but its children still take them.
    setInterceptsMouseClicks (false, true);
}

PanoWranglerInputRouting::~PanoWranglerInputRouting() = default;

void PanoWranglerInputRouting::configure()
{
    // The old controls go first, withdrawing their store callbacks.
    leftChannel = std::make_unique<PanoWranglerChannel> (config, definition, "l");
    addAndMakeVisible (*leftChannel);
    rightChannel = std::make_unique<PanoWranglerChannel> (config, definition, "r");
    addAndMakeVisible (*rightChannel);

    // Here the old row is destroyed before the new one binds the mode attribute.
    modeButtons.reset();
    modeButtons = std::make_unique<ModeButtons> (definition);

    // The row's buttons become its children here, not in its constructor.
    for (int i = 0; i < ModeButtons::numButtons; ++i)
        modeButtons->addAndMakeVisible (modeButtons->getButton (i));

    addAndMakeVisible (*modeButtons);

    // New strips start at mode 0, so they take the current mode here.
    leftChannel->setMode (mode);
    rightChannel->setMode (mode);
    resized();
}

void PanoWranglerInputRouting::setMode (int newMode)
{
    mode = newMode;

    for (auto* strip : { leftChannel.get(), rightChannel.get() })
        if (strip != nullptr)
            strip->setMode (mode);

    repaint();
}

void PanoWranglerInputRouting::setDimmed (bool shouldBeDimmed)
{
    // Only painting changes; the controls underneath keep taking clicks.
    dimmed = shouldBeDimmed;
    repaint();
}

juce::ColourGradient PanoWranglerInputRouting::backgroundGradient() const
{
    // A diagonal from (30, 30) to the bottom-right corner. paint and the veil share it so the veil
    // matches the ground.
    return juce::ColourGradient (juce::Colour (backgroundTop), 30.0f, 30.0f,
                                 juce::Colour (backgroundBottom), (float) getWidth(), (float) getHeight(), false);
}

void PanoWranglerInputRouting::resized()
{
    const auto w = getWidth(), h = getHeight();
    // y0 centres the 62-row strip block: height 150 gives y0 44, with the strips at rows 44 to 68
    // and 82 to 106.
    const auto x0 = getDiagramX(), y0 = (h - 62) / 2;

    if (leftChannel != nullptr)
        leftChannel->setBounds (x0, y0, stripWidth, stripHeight);

    if (rightChannel != nullptr)
        rightChannel->setBounds (x0, y0 + stripGap, stripWidth, stripHeight);

    if (modeButtons != nullptr)
    {
        const auto b = h < rowBottomMargin ? 0 : h - rowBottomMargin;
        const auto e = juce::jmin (b, rowHeight);
        // The row sits just above the 10-row margin: height 150 puts it at y 120. When fewer than
        // 20 rows remain it is centred on them, so b 10 gives y -5.
        modeButtons->setBounds ((w - rowWidth) / 2, b - e + (e - rowHeight) / 2, rowWidth, rowHeight);
    }
}

void PanoWranglerInputRouting::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    const auto x0 = (float) getDiagramX();
    const auto y0 = (h - 62) / 2;
    const auto yL = (float) (y0 + stripHeight / 2), yR = (float) (y0 + stripGap + stripHeight / 2);
    const juce::Colour ink (inkColour);

    g.setGradientFill (backgroundGradient());
    g.fillAll();

    g.setColour (ink);
    g.setFont (fonts->regularFont (14.0f));
    g.drawText ("INPUT ROUTING", juce::Rectangle<int> (0, 0, w, juce::jmin (h, captionHeight)), juce::Justification::centred, true);

    const juce::PathStrokeType stroke (lineThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    // Each line starts at one strip's centre row. Mono and swap bend it to the other row between
    // x0 + 74 and x0 + 104, so the two lines form an X.
    for (const auto& [from, to] : { std::pair<float, float> { yR, yL }, std::pair<float, float> { yL, yR } })
    {
        juce::Path line;
        line.startNewSubPath (x0, from);
        line.lineTo (x0 + 74.0f, from);

        if (straight (mode))
        {
            line.lineTo (x0 + 124.0f, from);
        }
        else if (crosses (mode))
        {
            line.lineTo (x0 + 104.0f, to);
            line.lineTo (x0 + 124.0f, to);
        }

        g.strokePath (line, stroke);
    }

    const auto halfH = (float) (h / 2);

    if (summedOrDifferenced (mode))
    {
        // A 22 by 60 box over the lines, centred on the middle row, drawn for both mid-side modes.
        const juce::Rectangle<float> box (x0 + 80.0f, halfH - 30.0f, 22.0f, 60.0f);
        g.setColour (juce::Colour (symbolFill));
        g.fillRect (box);
        g.setColour (ink);
        g.drawRect (box, lineThickness);
    }

    if (mode == routingIds::monoRouting)
    {
        // The crossing lines meet at x0 + 89, midway between the strip centres and about the
        // middle row, which is where this summing circle is centred.
        const juce::Rectangle<float> circle (x0 + 79.0f, halfH - 10.0f, 20.0f, 20.0f);
        g.setColour (juce::Colour (symbolFill));
        g.fillEllipse (circle);
        g.setColour (ink);
        g.drawEllipse (circle, lineThickness);
        g.drawLine (x0 + 83.0f, halfH, x0 + 95.0f, halfH, lineThickness);
        g.drawLine (x0 + 89.0f, halfH - 6.0f, x0 + 89.0f, halfH + 6.0f, lineThickness);
    }

    // A 4-row shadow fading downwards from the top edge.
    g.setGradientFill (juce::ColourGradient (juce::Colour (shadowColour), 0.0f, 0.0f, juce::Colour (0x00000000u), 0.0f, 4.0f, false));
    g.fillRect (0, 0, w, 4);
}

void PanoWranglerInputRouting::paintOverChildren (juce::Graphics& g)
{
    if (! dimmed)
        return;

    g.setGradientFill (backgroundGradient());
    // Opacity 1 - 0.5 = 0.5, so the ground covers the children halfway and they show at about half
    // strength.
    g.setOpacity (1.0f - EnabledLook::disabledAlpha);
    g.fillAll();
}

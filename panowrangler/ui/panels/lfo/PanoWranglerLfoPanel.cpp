/*
 * Builds, lays out and paints the LFO panel. Construction makes the parts that last as long as the
 * panel: the noise tile, the router handler that feeds LFO output to the position indicator, the
 * shape button with its menu, and three attribute bindings that set the shape shown, which rate
 * knob shows and the enabled look. configure later builds the store-bound controls anew and calls
 * resized, so resized and showSyncedRate must cope with those controls being null. A menu choice
 * reaches the store and the button through shapeChosen.
 */
#include "panowrangler/ui/panels/lfo/PanoWranglerLfoPanel.h"

#include "panowrangler/state/PanoWranglerMessageIds.h"
#include "panowrangler/ui/panels/EnabledLook.h"
#include "panowrangler/ui/theme/EasyLabel.h"

#include "qvf_dsp/TempoSyncDivision.h"
#include "qvf_plugin/xci/controls/PopupKnobValue.h"

#include <cmath>

namespace
{
const juce::Colour lfoOrange (PanoWranglerLfoPanel::lfoColour);
// The badges are a little darker than the orange used for knobs and text.
const juce::Colour badgeColour = lfoOrange.withMultipliedBrightness (0.9f);

/** The captions to the left of the small controls: grey text, no box. */
void attachSideLabel (juce::Component& target, const juce::String& text, int gap)
{
    new EasyLabel (&target, text, EasyLabel::sideCaption (juce::Colour (PanoWranglerLfoPanel::captionColour), gap, 11.0f)); // owned by the target's property
}

/** The orange badges with black text directly above the knobs. */
void attachBadge (juce::Component& target, const juce::String& text)
{
    new EasyLabel (&target, text, EasyLabel::badge (badgeColour, 0, 12.0f)); // owned by the target's property
}

/** The rate knobs' common look: a drag pop-up, no text box, the LFO colour and end texts. */
void setUpRateKnob (PanoWranglerKnob& knob, const juce::String& leftLabel, const juce::String& rightLabel)
{
    knob.setValuePopup (std::make_unique<qvf::PopupKnobValue>());
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 1, 1);
    knob.leftLabel = leftLabel;
    knob.rightLabel = rightLabel;
    knob.midPointLabel = {};
    knob.colour = lfoOrange;
}
} // namespace

//==============================================================================
void PanoWranglerLfoPanel::LfoPositionIndicator::setPosition (float newPosition)
{
    // Called from the router handler on each LFO message, so every message costs a repaint.
    position = newPosition;
    repaint();
}

void PanoWranglerLfoPanel::LfoPositionIndicator::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (groundColour));

    // The trough is the area inside the inset on each side; the jmax keeps a component narrower
    // than 4 units from giving a negative size.
    const auto w = (float) juce::jmax (0, getWidth() - 2 * inset);
    const auto h = (float) juce::jmax (0, getHeight() - 2 * inset);
    g.setColour (juce::Colour (troughColour));
    g.fillRect (juce::Rectangle<float> ((float) inset, (float) inset, w, h));

    // Beyond the component's edge nothing shows, so the bar stops there; a value that is no
    // number draws no bar.
    const auto magnitude = std::isnan (position) ? 0.0f : std::abs (position);
    // At the laid-out width of 23: w = 19 and centre = 11.5. Position 0.5 gives length 4.75 (11.5
    // to 16.25), -1 gives 9.5 (2 to 11.5), and 3 gives 28.5, cut to 23.
    const auto centre = w * 0.5f + (float) inset;
    const auto length = juce::jlimit (0.0f, (float) getWidth(), magnitude * w * 0.5f);
    // Negative values grow leftwards from the centre; NaN takes the right-hand branch, but its
    // length is 0.
    const auto left = position < 0.0f ? centre - length : centre;
    g.setColour (juce::Colour (barColour));
    g.fillRect (juce::Rectangle<float> (left, (float) inset, length, h));
}

//==============================================================================
PanoWranglerLfoPanel::PhaseAdjuster::PhaseAdjuster()
{
    // No text box is needed because paint draws the value as text itself.
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
}

PanoWranglerLfoPanel::PhaseAdjuster::~PhaseAdjuster() = default;

juce::String PanoWranglerLfoPanel::PhaseAdjuster::phaseText (double value)
{
    // Values that are not finite read "0%". Truncation goes towards zero, so -0.015 gives -1.5,
    // which reads "-1%", and -0.004 reads "0%".
    const auto percent = std::isfinite (value) ? std::trunc (value * 100.0) : 0.0;
    // The clamp keeps the cast to int64 in range for huge values.
    return juce::String ((juce::int64) juce::jlimit (-1.0e15, 1.0e15, percent)) + "%";
}

void PanoWranglerLfoPanel::PhaseAdjuster::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (lfoColour));
    g.setFont (fonts->regularFont (textHeight));
    g.drawText (phaseText (getValue()), getLocalBounds(), juce::Justification::left, true);
}

//==============================================================================
PanoWranglerLfoPanel::PanoWranglerLfoPanel (qvf::ObjConfig& context)
    : qvf::XmlComponentInterface (context)
{
    // paint fills the whole indicator with the ground colour, so it can be marked opaque.
    positionIndicator.setOpaque (true);

    // The image is not cleared because the loop below sets every pixel.
    noiseImage = juce::Image (juce::Image::ARGB, noiseSize, noiseSize, false);
    const juce::Colour noiseColourLow (noiseColourLowValue), noiseColourHigh (noiseColourHighValue);
    juce::Random random;

    // Each pixel is a random mix of the two translucent blacks; paint tiles the result across the
    // panel.
    for (int y = 0; y < noiseSize; ++y)
        for (int x = 0; x < noiseSize; ++x)
            noiseImage.setPixelAt (x, y, noiseColourLow.interpolatedWith (noiseColourHigh, random.nextFloat()));

    // Without a router there is no handler, so the indicator stays at 0.
    if (config.routerProxy != nullptr)
        messageHandler.emplace (*config.routerProxy);

    // The button is made before the bindings because showShape dereferences it. It shows shape 0
    // until the shape attribute reports a value.
    shapeButton = std::make_unique<LfoShapePushButton> (juce::String(), shapeList->getShape (0));
    attachSideLabel (*shapeButton, "SHAPE", -14);

    if (messageHandler.has_value())
        messageHandler->addHandlerById (PanoWranglerMessageIds::lfoValueMessageId, "lfo message", [this] (const qvf::Msg& message)
                                        { positionIndicator.setPosition ((float) (double) message.value); });

    addAndMakeVisible (positionIndicator);

    // The panel itself ignores clicks; its child controls still get them.
    setInterceptsMouseClicks (false, true);

    addAndMakeVisible (*shapeButton);
    shapeButton->addListener (this);
    // Acting on mouse-down opens the menu on the press, not on release.
    shapeButton->setTriggeredOnMouseDown (true);

    // The items follow the shape list's order, so a menu index is the shape index that shapeChosen
    // stores.
    for (int i = 0; i < shapeList->size(); ++i)
        shapeMenu.items.push_back (shapeList->getShape (i));

    shapeMenu.onSelect = [this] (int index)
    { shapeChosen (index); };

    // Registered once: configure replaces the controls, never these.
    shapeBinding = definition.bindAttribute (shapeAttribute, [this] (const juce::var& value)
                                             { showShape ((int) value); });
    // This can fire before configure has made the rate knobs, which is why showSyncedRate checks
    // for null.
    syncBinding = definition.bindAttribute (syncAttribute, [this] (const juce::var& value)
                                            { showSyncedRate (value); });
    enabledBinding = definition.bindAttribute (enabledAttribute, [this] (const juce::var& value)
                                               { setEnabledLook (value); });
}

PanoWranglerLfoPanel::~PanoWranglerLfoPanel() = default;

void PanoWranglerLfoPanel::configure()
{
    // Each new control takes the place of the earlier one, which withdraws its store callbacks
    // as it goes.
    destinationButton = std::make_unique<PanoWranglerModMatrix> (config, definition);
    addAndMakeVisible (*destinationButton);

    // The rate knobs must exist before buildPhaseAndAmountKnobs, which hangs badges on them and a
    // caption on destinationButton.
    buildRateKnobs();

    syncButton = std::make_unique<SyncButton> (config, definition, syncAttribute);
    addAndMakeVisible (*syncButton);
    syncButton->setButtonText ("SYNC");
    syncButton->setClickingTogglesState (true);

    buildPhaseAndAmountKnobs();
    // The new controls have no bounds until resized places them.
    resized();
}

void PanoWranglerLfoPanel::buildRateKnobs()
{
    rateFreeKnob = std::make_unique<RateFreeKnob> ("Speed", config, definition, rateFreeAttribute);
    addAndMakeVisible (*rateFreeKnob);
    rateFreeKnob->units = "Hz";
    setUpRateKnob (*rateFreeKnob, "Slow", "Fast");

    rateSyncKnob = std::make_unique<RateSyncKnob> ("Speed", config, definition, rateSyncAttribute);
    addAndMakeVisible (*rateSyncKnob);
    // One step per division index, from 0 to the last division.
    rateSyncKnob->setRange (0.0, (double) (qvf::TempoSyncDivision::getNumDivisions() - 1), 1.0);
    setUpRateKnob (*rateSyncKnob, "1/128", "16 bars");
}

void PanoWranglerLfoPanel::buildPhaseAndAmountKnobs()
{
    phaseKnob = std::make_unique<PhaseKnob> ("Phase", config, definition, phaseAttribute);
    addAndMakeVisible (*phaseKnob);
    phaseKnob->setTextBoxStyle (juce::Slider::NoTextBox, false, 1, 1);

    attachSideLabel (*phaseKnob, "PHASE", -14);
    attachSideLabel (*destinationButton, "DEST", -20);

    amountKnob = std::make_unique<AmountKnob> ("Amount", config, definition, amountAttribute);
    auto& amount = *amountKnob;
    amount.midpoint = true;
    // Alt-double-click returns the amount to 0, its midpoint.
    amount.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
    amount.colour = lfoOrange;
    amount.leftLabel = "-";
    amount.rightLabel = "+";
    amount.midPointLabel = {};
    addAndMakeVisible (amount);

    attachBadge (amount, "AMOUNT");
    // Both rate knobs get the same badge because only one of them shows at a time.
    attachBadge (*rateSyncKnob, "SPEED");
    attachBadge (*rateFreeKnob, "SPEED");
}

void PanoWranglerLfoPanel::showShape (int index)
{
    // The unsigned cast also rejects negative indices: -1 becomes a huge value, so the button
    // keeps its shape.
    if ((unsigned) index < (unsigned) shapeList->size())
        shapeButton->setWavetable (shapeList->getShape (index));
}

void PanoWranglerLfoPanel::showSyncedRate (const juce::var& value)
{
    const auto synced = SyncButton::isOn (value);

    if (rateFreeKnob != nullptr)
        rateFreeKnob->setVisible (! synced);

    if (rateSyncKnob != nullptr)
        rateSyncKnob->setVisible (synced);
}

void PanoWranglerLfoPanel::setEnabledLook (const juce::var& value)
{
    EnabledLook::apply (*this, SyncButton::isOn (value));
}

void PanoWranglerLfoPanel::shapeChosen (int index)
{
    juce::Value bound;

    // getBoundValue fails when the attribute is unbound; the store is then left alone, but the
    // button still changes below.
    if (definition.getBoundValue (shapeAttribute, bound))
        bound = index;

    showShape (index);
}

void PanoWranglerLfoPanel::buttonClicked (juce::Button*)
{
    // The menu is anchored to the shape button, and withDeletionCheck stops it from choosing
    // anything once the button is gone.
    shapeMenu.showLfoShapeMenu (*shapeButton);
}

void PanoWranglerLfoPanel::resized()
{
    const auto w = getWidth(), h = getHeight();
    // The layout is fixed; only the shape button and the bottom row follow the size. In a 200 ×
    // 140 panel, the shape button sits at (170, 120).
    positionIndicator.setBounds (20, 104, 23, 6);
    shapeButton->setBounds (w - 30, h - 20, 20, 12);

    // Before configure these controls are null, and resized can already run.
    if (syncButton != nullptr)
        syncButton->setBounds (10, 80, 43, 27);

    // Both rate knobs share the same bounds, since showSyncedRate keeps only one of them visible.
    for (auto* knob : { static_cast<juce::Component*> (rateFreeKnob.get()), static_cast<juce::Component*> (rateSyncKnob.get()) })
        if (knob != nullptr)
            knob->setBounds (120, 38, 80, 80);

    if (amountKnob != nullptr)
        amountKnob->setBounds (50, 38, 80, 80);

    if (destinationButton != nullptr)
        destinationButton->setBounds (40, h - 20, 40, 12);

    if (phaseKnob != nullptr)
        phaseKnob->setBounds (120, h - 20, 24, 12);
}

void PanoWranglerLfoPanel::paint (juce::Graphics& g)
{
    const auto h = getHeight();
    // The tile is anchored at the panel's origin and repeats across its whole area.
    g.setTiledImageFill (noiseImage, 0, 0, 1.0f);
    g.fillRect (getLocalBounds().toFloat());

    g.setFont (fonts->regularFont (captionHeight));
    g.setColour (juce::Colour (captionColour));
    g.drawText ("LFO", juce::Rectangle<int> (10, 40, 100, 14), juce::Justification::left, true);
    // This short rule stands above the "LFO" caption, which starts at y = 40.
    g.fillRect (10, 10, 1, 25);

    // The lower rule runs from y = 105 down to 10 units above the bottom. At h = 140 it is 25
    // units long; at 115 or less it is not drawn.
    if (h - 10 > 105)
        g.fillRect (10, 105, 1, h - 115);
}

#pragma once

#include "panowrangler/ui/controls/PanoWrangler3DButton.h"
#include "panowrangler/ui/controls/PanoWranglerKnob.h"
#include "panowrangler/ui/controls/TempoSyncSlider.h"
#include "panowrangler/ui/panels/lfo/ComponentMenu.h"
#include "panowrangler/ui/panels/lfo/LfoShapePushButton.h"
#include "panowrangler/ui/panels/lfo/PanoWranglerModMatrix.h"
#include "panowrangler/ui/panels/lfo/WavetableMenuComponent.h"
#include "panowrangler/ui/theme/PanoWranglerColours.h"
#include "panowrangler/ui/theme/SharedFonts.h"

#include "qvf_dsp/LfoShapeList.h"
#include "qvf_plugin/interthread/AutoMessageHandler.h"
#include "qvf_plugin/xci/builder/XmlComponentInterface.h"
#include "qvf_plugin/xci/controls/PluginParameterButton.h"
#include "qvf_plugin/xci/controls/PluginParameterKnob.h"
#include "qvf_plugin/xci/controls/SliderBase.h"

#include <memory>
#include <optional>

/** The widget "PanoWranglerLfoPanel": the control surface of the tempo-synced LFO. It picks the
    shape from a menu of drawn shapes, sets the rate in Hz or as a tempo division (the SYNC switch
    shows one rate knob or the other), the phase as a draggable percentage, the modulation
    destination and amount, and shows the LFO's output, received as router message 1249, as a
    small bipolar bar. Each control writes a named attribute of the panel's element and so,
    through that attribute's binding, a store value or host parameter; the panel keeps no LFO
    state of its own. Each panel has its own grain of translucent black as background.

    configure builds the knobs, the two buttons and their captions anew; replaced controls withdraw
    their store callbacks. The shape button, the shape menu and the panel's own attribute handlers
    are made once, at construction. Message thread only. */
class PanoWranglerLfoPanel : public qvf::XmlComponentInterface,
                             public juce::Component,
                             public juce::Button::Listener
{
public:
    static constexpr const char* typeName = "PanoWranglerLfoPanel";
    static constexpr const char* shapeAttribute = "lfo_shape";
    static constexpr const char* syncAttribute = "p_lfo_sync";
    static constexpr const char* rateFreeAttribute = "p_lfo_rate_free";
    static constexpr const char* rateSyncAttribute = "p_lfo_rate_sync";
    static constexpr const char* phaseAttribute = "p_lfo_phase";
    static constexpr const char* amountAttribute = "p_mod_amount_a";
    static constexpr const char* enabledAttribute = "enabled";

    static constexpr juce::uint32 captionColour = PanoWranglerColours::caption;
    static constexpr juce::uint32 lfoColour = PanoWranglerColours::accent;
    static constexpr juce::uint32 noiseColourLowValue = 0x33000000;
    static constexpr juce::uint32 noiseColourHighValue = 0x4c000000;
    static constexpr int noiseSize = 75;
    static constexpr float captionHeight = 14.0f;

    /** The LFO output as a bar growing from the middle: right for positive values, left for
        negative ones; 1 reaches the inner edge, larger values run on to the component's edge. */
    class LfoPositionIndicator : public juce::Component
    {
    public:
        static constexpr juce::uint32 groundColour = 0xff1a1a1a;
        static constexpr juce::uint32 troughColour = (lfoColour & 0x00ffffffu) | 0x33000000u;
        static constexpr juce::uint32 barColour = lfoColour;
        static constexpr int inset = 2;

        LfoPositionIndicator() = default;

        /** Shows a new LFO output and repaints. */
        void setPosition (float newPosition);
        float getPosition() const noexcept { return position; }

        void paint (juce::Graphics& g) override;

    private:
        float position = 0.0f;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoPositionIndicator)
    };

    /** The phase control: the value as a whole percentage in LFO orange, dragged like a knob. */
    class PhaseAdjuster : public qvf::SliderBase
    {
    public:
        static constexpr float textHeight = 11.0f;

        PhaseAdjuster();
        ~PhaseAdjuster() override;

        /** The value times 100, truncated towards zero, followed by "%": 0.999 reads "99%". */
        static juce::String phaseText (double value);

        void paint (juce::Graphics& g) override;

    private:
        juce::SharedResourcePointer<SharedFonts> fonts;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PhaseAdjuster)
    };

    using RateFreeKnob = qvf::PluginParameterKnob<PanoWranglerKnob>;
    using RateSyncKnob = qvf::PluginParameterKnob<TempoSyncSlider>;
    using SyncButton = qvf::PluginParameterButton<PanoWrangler3DButton>;
    using PhaseKnob = qvf::PluginParameterKnob<PhaseAdjuster>;
    using AmountKnob = qvf::PluginParameterKnob<PanoWranglerKnob>;
    using ShapeMenu = ComponentMenu<LfoShapeList::Wavetable, WavetableMenuComponent>;

    explicit PanoWranglerLfoPanel (qvf::ObjConfig& context);
    ~PanoWranglerLfoPanel() override;

    juce::Component* getComponent() override { return this; }

    /** Builds the knobs, the SYNC and destination buttons and their captions anew. */
    void configure() override;

    void resized() override;
    void paint (juce::Graphics& g) override;

    /** Opens the shape menu on the shape button, whichever button is passed. */
    void buttonClicked (juce::Button*) override;

    /** What choosing shape index in the shape menu does: writes it to the store value bound to
        "lfo_shape" (when bound) and shows it on the shape button (when it names a shape). */
    void shapeChosen (int index);

    RateFreeKnob* getRateFreeKnob() const noexcept { return rateFreeKnob.get(); }
    RateSyncKnob* getRateSyncKnob() const noexcept { return rateSyncKnob.get(); }
    SyncButton* getSyncButton() const noexcept { return syncButton.get(); }
    LfoPositionIndicator& getPositionIndicator() noexcept { return positionIndicator; }
    PhaseKnob* getPhaseKnob() const noexcept { return phaseKnob.get(); }
    AmountKnob* getAmountKnob() const noexcept { return amountKnob.get(); }
    ShapeMenu& getShapeMenu() noexcept { return shapeMenu; }
    LfoShapePushButton& getShapeButton() const noexcept { return *shapeButton; }
    PanoWranglerModMatrix* getDestinationButton() const noexcept { return destinationButton.get(); }
    const juce::Image& getNoiseImage() const noexcept { return noiseImage; }

private:
    void showShape (int index);
    void showSyncedRate (const juce::var& value);
    void setEnabledLook (const juce::var& value);
    void buildRateKnobs();
    void buildPhaseAndAmountKnobs();

    juce::SharedResourcePointer<SharedFonts> fonts;
    juce::SharedResourcePointer<LfoShapeList> shapeList;
    std::unique_ptr<RateFreeKnob> rateFreeKnob;
    std::unique_ptr<RateSyncKnob> rateSyncKnob;
    std::unique_ptr<SyncButton> syncButton;
    LfoPositionIndicator positionIndicator;
    std::unique_ptr<PhaseKnob> phaseKnob;
    std::unique_ptr<AmountKnob> amountKnob;
    ShapeMenu shapeMenu;
    std::unique_ptr<LfoShapePushButton> shapeButton;
    std::unique_ptr<PanoWranglerModMatrix> destinationButton;
    juce::Image noiseImage;
    qvf::AttributeBinding shapeBinding, syncBinding, enabledBinding;
    // Empty when the context has no router (a widget built without an editor).
    std::optional<qvf::AutoMessageHandler<qvf::MessageRouterProxy>> messageHandler;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanoWranglerLfoPanel)
};
